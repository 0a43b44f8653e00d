// Layout files in the binary document form, stored and compressed: the document loader and the
// builders behind it.
#include "LayoutFuzz.h"
#include "layout_reader/ReaderSupport.h"

VX_FUZZ_RUN(layout_binary) {
    vexa::fuzz::readLayout("input.csb", data, size, &vexa::extension::GUIReader::widgetFromBinaryFile);
    return 0;
}

VX_FUZZ_SEEDS(layout_binary) {
    using namespace vexa::fuzz;
    vexa::readertest::BinaryFromJson writer;
    seeds->push_back({"stored.csb", writer.file(layoutFile("1.6.0.0"))});
    seeds->push_back({"packed.csb", writer.file(layoutFile("0.2.5.0"), true)});
}
