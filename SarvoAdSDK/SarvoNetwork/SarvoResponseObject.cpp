#include "SarvoNetwork/SarvoResponseObject.h"

#include "Tools/PublicExtensions.h"
#include "Tools/SarvoJSON.h"

void SarvoResponseObject::unscramble() {
    plainText = PublicExtensions::decrypt(bytes).value_or(std::string());
    plainJson = plainText.empty() ? nullptr
                                  : SarvoJSON::parse(plainText, (source.empty() ? "sarvo: a reply" : source) +
                                                                    ", unscrambled");
    unscrambled = true;
}
