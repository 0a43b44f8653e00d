/*
 * Stores a row's name pointer together with its versus result, and hands both back unchanged.
 */
#include "PKInfomation.h"

namespace Tamber {

PKInfomation::PKInfomation(char const* name, Structure::PKResult result) : mName(name), mResult(result) {}

char const* PKInfomation::getName() { return mName; }

Structure::PKResult PKInfomation::getStruct() { return mResult; }

}  // namespace Tamber
