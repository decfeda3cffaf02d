#pragma once
// The sound library as the music player uses it: streams (played on
// channels) and tracker modules (songs). Handles and channels are positive
// numbers; 0 means that a stream could not be opened or a song not loaded.
#include <string>

namespace qv::music {

class SoundLayer {
public:
    virtual ~SoundLayer() = default;

    // Opens the output; false when there is no usable sound output.
    virtual bool init() = 0;
    // The output is still being looked for elsewhere: init would wait for it.
    virtual bool opening() const { return false; }
    virtual void close() = 0;

    // A stream with its exact length; 0 when the file cannot be opened.
    virtual int streamOpen(const std::string& file) = 0;
    // Starts the stream on a free channel, paused; returns the channel.
    virtual int streamPlayPaused(int stream) = 0;
    virtual void setVolume(int channel, int volume) = 0;  // 0 to 255
    virtual void setPaused(int channel, bool paused) = 0;
    virtual int streamLengthMs(int stream) = 0;
    // What has been heard so far, in milliseconds.
    virtual int streamTimeMs(int stream) = 0;
    virtual void streamStop(int stream) = 0;
    virtual void streamClose(int stream) = 0;
    virtual void stopChannel(int channel) = 0;

    virtual int songLoad(const std::string& file) = 0;
    virtual int songOrderCount(int song) = 0;
    // The order being heard, counted from 0.
    virtual int songOrder(int song) = 0;
    // True once the song has played to its end (with looping off).
    virtual bool songFinished(int song) = 0;
    virtual void songSetLooping(int song, bool looping) = 0;
    virtual void songSetMasterVolume(int song, int volume) = 0;  // 0 to 256
    virtual void songPlay(int song) = 0;
    virtual void songFree(int song) = 0;
};

}  // namespace qv::music
