// A store of replies under text keys.
#ifndef SARVO_SARVONETWORK_SARVODATACACHEPROTOCOL_H
#define SARVO_SARVONETWORK_SARVODATACACHEPROTOCOL_H

#include <ctime>
#include <string>

#include "SarvoNetwork/SarvoResponseObject.h"

class SarvoDataCacheProtocol {
public:
    virtual ~SarvoDataCacheProtocol() = default;
    /** Stores `value` under `key`; a reply of kind kNone stores nothing. */
    virtual void setObject(const SarvoResponseObject& value, const std::string& forkey) = 0;
    /** The value under `key`; false when there is none or it cannot be read. */
    virtual bool objectForKey(const std::string& key, SarvoResponseObject* value) = 0;
    virtual bool containsObjectForKey(const std::string& key) = 0;
    /** When the value was stored; false when that cannot be read. */
    virtual bool objectLastDate(const std::string& key, std::time_t* date) = 0;
};

#endif  // SARVO_SARVONETWORK_SARVODATACACHEPROTOCOL_H
