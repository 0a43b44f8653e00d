// Layout files in the JSON form, through each properties reader the version picks.
#include "LayoutFuzz.h"

VX_FUZZ_RUN(layout_json) {
    vexa::fuzz::readLayout("input.json", data, size, &vexa::extension::GUIReader::widgetFromJsonFile);
    return 0;
}

VX_FUZZ_SEEDS(layout_json) {
    using namespace vexa::fuzz;
    seeds->push_back({"legacy.json", layoutFile("0.2.4.0")});
    seeds->push_back({"unversioned.json", layoutFile("")});
    seeds->push_back({"v0250.json", layoutFile("0.2.5.0")});
    seeds->push_back({"v1600.json", layoutFile("1.6.0.0")});
    // Widgets nested past the builder's bound, and text nested past any stack.
    std::string tree = R"({"classname":"Panel","options":{"name":"leaf"}})";
    for (int i = 0; i < 300; ++i) tree = R"({"classname":"Panel","options":{},"children":[)" + tree + "]}";
    seeds->push_back({"deep-tree.json", R"({"version":"1.6.0.0","widgetTree":)" + tree + "}"});
    seeds->push_back({"deep.json", R"({"version":"1.6.0.0","widgetTree":)" + std::string(200000, '[')});
}
