// Transport of one playing sound; each operation tells whether it succeeded.
#ifndef VEXASOUND_VSAUDIOTRANSPORTPROTOCOL_H
#define VEXASOUND_VSAUDIOTRANSPORTPROTOCOL_H

namespace VexaSound {

class VSAudioTransportProtocol {
public:
    virtual ~VSAudioTransportProtocol() {}
    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual bool rewind() = 0;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSAUDIOTRANSPORTPROTOCOL_H
