// Skeleton files in the XML form.
#include "SkeletonFuzz.h"

VX_FUZZ_RUN(skeleton_xml) {
    // Only the file name differs from the JSON and binary skeleton targets, which pass their input
    // to the same loadSkeleton.
    vexa::fuzz::loadSkeleton("input.xml", data, size);
    return 0;
}

VX_FUZZ_SEEDS(skeleton_xml) {
    // One file covers most element kinds: a child bone, a display that is itself an armature, an
    // animation with tween, colour-transform and event frames, and an atlas entry with a contour.
    seeds->push_back(
        {"hero.xml",
         "<?xml version=\"1.0\"?><skeleton name=\"hero\" frameRate=\"24\" version=\"2.0\"><armatures><armature "
         "name=\"hero\"><b name=\"root\" z=\"1\"><d name=\"root.png\"/></b><b name=\"arm\" parent=\"root\" z=\"2\">"
         "<d name=\"arm.png\"/><d name=\"horse\" isArmature=\"1\"/></b></armature></armatures><animations>"
         "<animation name=\"hero\"><mov name=\"run\" dr=\"10\" to=\"3\" drTW=\"8\" lp=\"1\" twE=\"0\"><b name=\"root\" "
         "sc=\"1\" dl=\"0.2\"><f x=\"1\" y=\"2\" cX=\"1\" cY=\"1\" kX=\"10\" kY=\"10\" z=\"1\" dr=\"4\" dI=\"0\" "
         "twE=\"1\" bd=\"2\"/><f dr=\"6\" evt=\"step\"><colorTransform a=\"0\" aM=\"100\" r=\"10\" rM=\"50\" g=\"-20\" "
         "gM=\"0\" b=\"5\" bM=\"200\"/></f></b><b name=\"arm\"><f dr=\"10\" twR=\"1\"/></b></mov></animation>"
         "</animations><TextureAtlas name=\"hero\" width=\"64\" height=\"64\"><SubTexture name=\"root\" x=\"0\" "
         "y=\"0\" width=\"8\" height=\"8\" pX=\"4\" pY=\"4\"><con><con_vt x=\"0\" y=\"0\"/><con_vt x=\"8\" "
         "y=\"0\"/><con_vt x=\"8\" y=\"8\"/></con></SubTexture></TextureAtlas></skeleton>"});
    // Nesting past the parser's bound of 100 elements.
    std::string deep;
    // 200 b elements are opened inside the armature, and neither they nor the armature, armatures
    // or skeleton elements are closed.
    for (int i = 0; i < 200; ++i) deep += "<b name=\"b\">";
    seeds->push_back({"deep.xml", "<skeleton><armatures><armature name=\"deep\">" + deep});
}
