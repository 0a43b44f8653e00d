#include "SarvoNetwork/SarvoResponseObject.h"

#include <new>

#include "Tools/PublicExtensions.h"
#include "Tools/SarvoJSON.h"
#include "platform/VXCommon.h"

void SarvoResponseObject::unscramble() {
    unscrambled = true;
    // Both copies are as large as the reply: without the memory for them, the reply is damaged.
    try {
        plainText = PublicExtensions::decrypt(bytes).value_or(std::string());
        plainJson = plainText.empty() ? nullptr
                                      : SarvoJSON::parse(plainText, (source.empty() ? "sarvo: a reply" : source) +
                                                                        ", unscrambled");
    } catch (const std::bad_alloc&) {
        plainText.clear();
        plainJson = nullptr;
        vexa::VXLog("sarvo: no memory to unscramble %s (%zu bytes); refused", source.empty() ? "a reply" : source.c_str(),
                    bytes.size());
    }
}
