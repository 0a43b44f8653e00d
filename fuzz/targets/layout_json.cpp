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
}
