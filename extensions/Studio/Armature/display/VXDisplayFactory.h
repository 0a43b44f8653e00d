// Makes the node of each display of a bone when its display list is built, and moves the
// current display every frame on the bone's behalf.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DISPLAY_VXDISPLAYFACTORY_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DISPLAY_VXDISPLAYFACTORY_H

namespace vexa {

class VXNode;

namespace extension {

class VXBone;
class VXDecorativeDisplay;
class VXSkin;

class VXDisplayFactory {
public:
    /** By the slot's display type: a skin, a nested armature or a particle system. */
    static void createDisplay(VXBone* bone, VXDecorativeDisplay* decoDisplay);
    /** Called once a frame by the bone; `dirty` when the bone or its armature moved. */
    static void updateDisplay(VXBone* bone, float dt, bool dirty);

    /** The frame "<name without extension>.png"; an empty name gives an empty skin. */
    static void createSpriteDisplay(VXBone* bone, VXDecorativeDisplay* decoDisplay);
    /** Pivot and collision contours of the image, from the registry's texture data. */
    static void initSpriteDisplay(VXBone* bone, VXDecorativeDisplay* decoDisplay, const char* displayName, VXSkin* skin);

    /** The armature registered under the display name, nested under the bone. An armature
     *  that would contain itself is refused with a log line. */
    static void createArmatureDisplay(VXBone* bone, VXDecorativeDisplay* decoDisplay);
    static void updateArmatureDisplay(VXBone* bone, VXNode* display, float dt);

    /** The particle system of the description file; a file that does not load leaves the
     *  slot empty. */
    static void createParticleDisplay(VXBone* bone, VXDecorativeDisplay* decoDisplay);
    /** Follows the bone's position and scale (not its rotation) and steps the system. */
    static void updateParticleDisplay(VXBone* bone, VXNode* display, float dt);
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DISPLAY_VXDISPLAYFACTORY_H
