// Keyboard input into a text field, as the window hands it over: runs of text inserted through
// the input-method dispatcher, each backspace (0x08) a delete; once as plain and once as secure
// entry.
#include <cstring>

#include "FuzzEnv.h"
#include "text_input_node/VXIMEDispatcher.h"
#include "text_input_node/VXTextFieldTTF.h"
#include "textures/VXTextureCache.h"

namespace {

void type(const uint8_t* data, size_t size) {
    vexa::VXIMEDispatcher* ime = vexa::VXIMEDispatcher::sharedDispatcher();
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != 0x08) continue;
        if (i > start) ime->dispatchInsertText(reinterpret_cast<const char*>(data + start), static_cast<int>(i - start));
        if (i < size) ime->dispatchDeleteBackward();
        start = i + 1;
    }
}

}  // namespace

VX_FUZZ_RUN(text_field) {
    if (!vexa::fuzz::FuzzEnv::get().needGL()) return 0;
    for (bool secure : {false, true}) {
        vexa::VXTextFieldTTF* field = vexa::VXTextFieldTTF::create("name?", "Helvetica", 20);
        if (!field) return 0;
        field->setSecureTextEntry(secure);
        field->attachWithIME();
        type(data, size);
        volatile size_t length = std::strlen(field->getString());
        (void)length;
        field->detachWithIME();
    }
    vexa::fuzz::FuzzEnv::drainPool();
    vexa::VXTextureCache::purgeSharedTextureCache();
    return 0;
}

VX_FUZZ_SEEDS(text_field) {
    seeds->push_back({"typing", "Runner\x08\x08" "er 1"});
    seeds->push_back({"utf8", "a\xc3\xa9\xe3\x81\x8b!\x08\x08\xf0\x9f\x98\x80"});
    seeds->push_back({"newline", "name\nmore"});
}
