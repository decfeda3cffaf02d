#pragma once
// A sound layer that plays nothing: it hands out handles, keeps every
// volume it is given per track, and lets the test set what the player
// reads back (stream positions, song orders, the end of a song).
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "music/SoundLayer.h"

namespace qv::test {

class FakeSoundLayer : public music::SoundLayer {
public:
    struct Track {
        std::string file;
        bool module = false;
        int handle = 0;
        int channel = 0;
        std::vector<int> volumes;  // every volume set, in order
        bool paused = true;
        bool playing = false;
        bool freed = false;
        int timeMs = 0;
        int order = 0;
        bool finished = false;
    };

    bool init() override { return ++inits, usable; }
    void close() override { ++closes, stillOpening = false; }
    bool opening() const override { return stillOpening; }

    int streamOpen(const std::string& file) override { return open(file, false); }
    int streamPlayPaused(int stream) override {
        tracks[stream].channel = stream + 100;
        tracks[stream].playing = true;
        return stream + 100;
    }
    void setVolume(int channel, int volume) override { byChannel(channel).volumes.push_back(volume); }
    void setPaused(int channel, bool paused) override { byChannel(channel).paused = paused; }
    int streamLengthMs(int stream) override { return lengths[tracks[stream].file]; }
    int streamTimeMs(int stream) override { return tracks[stream].timeMs; }
    void streamStop(int stream) override { tracks[stream].playing = false; }
    void streamClose(int stream) override { tracks[stream].freed = true; }
    void stopChannel(int) override {}

    int songLoad(const std::string& file) override { return open(file, true); }
    int songOrderCount(int song) override { return lengths[tracks[song].file]; }
    int songOrder(int song) override { return tracks[song].order; }
    bool songFinished(int song) override { return tracks[song].finished; }
    void songSetLooping(int song, bool looping) override { loopingSet.emplace_back(song, looping); }
    void songSetMasterVolume(int song, int volume) override { tracks[song].volumes.push_back(volume); }
    void songPlay(int song) override { tracks[song].playing = true, tracks[song].paused = false; }
    void songFree(int song) override {
        tracks[song].playing = false;
        tracks[song].freed = true;
    }

    // The tracks opened from file, in order.
    std::vector<Track*> opened(const std::string& file) {
        std::vector<Track*> out;
        for (auto& [handle, track] : tracks)
            if (track.file == file) out.push_back(&track);
        return out;
    }
    // The one track playing now, or nothing.
    const Track* playing() const {
        const Track* found = nullptr;
        for (const auto& [handle, track] : tracks)
            if (track.playing && !track.freed) found = &track;
        return found;
    }

    bool usable = true;
    bool stillOpening = false;  // the output is still being looked for
    int inits = 0, closes = 0;
    std::set<std::string> missing;        // files that cannot be opened
    std::map<std::string, int> lengths;   // ms for streams, orders for songs
    std::map<int, Track> tracks;
    std::vector<std::pair<int, bool>> loopingSet;

private:
    int open(const std::string& file, bool module) {
        ++openAttempts;
        if (missing.count(file)) return 0;
        const int handle = static_cast<int>(tracks.size()) + 1;
        Track& track = tracks[handle];
        track.file = file;
        track.module = module;
        track.handle = handle;
        return handle;
    }
    Track& byChannel(int channel) { return tracks[channel - 100]; }

public:
    int openAttempts = 0;
};

}  // namespace qv::test
