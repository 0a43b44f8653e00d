// The failure of a request: a domain, a code and a readable description.
#ifndef SARVO_SARVONETWORK_SARVOERROR_H
#define SARVO_SARVONETWORK_SARVOERROR_H

#include <string>

struct SarvoError {
    std::string domain;
    long code = 0;
    std::string description;
};

#endif  // SARVO_SARVONETWORK_SARVOERROR_H
