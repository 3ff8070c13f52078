/*
 * Keeps the one backend that sound goes through, reached by way of Current, which creates a
 * recording one on first use. A backend set later replaces and destroys the old one.
 */
#include "engine/audio/audio_backend.h"

#include <algorithm>

#include "engine/base/time.h"
#include "engine/scene/engine.h"

namespace engine {
namespace {

std::unique_ptr<AudioBackend>& Current() {
    static std::unique_ptr<AudioBackend> b = [] {
        // Every run of the engine starts with an empty record.
        Engine::AddShutdownHook([] {
            // Looked up at shutdown, since the backend may have been replaced by then.
            if (RecordingBackend* r = Audio::recording()) r->Clear();
        });
        return std::make_unique<RecordingBackend>();
    }();
    return b;
}

}  // namespace

int RecordingBackend::Play(const AudioClip& clip, const AudioVoice& v) {
    // Ids start at 1, leaving 0 for "none". Clear does not reset the counter, so an old id is not
    // given out again.
    int id = ++next_;
    plays_.push_back({clip.name, clip.found, v.volume, v.pitch, v.loop, v.mute,
                      Time::unscaledTime(), Time::frameCount(), id});
    playing_.push_back(id);
    return id;
}

void RecordingBackend::Stop(int voice) {
    // An id that is not playing changes nothing.
    playing_.erase(std::remove(playing_.begin(), playing_.end(), voice), playing_.end());
}

void RecordingBackend::Update(int, const AudioVoice&) {}

void RecordingBackend::Clear() {
    plays_.clear();
    playing_.clear();
}

AudioBackend& Audio::backend() {
    return *Current();
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    Current() = backend ? std::move(backend) : std::make_unique<RecordingBackend>();
}

RecordingBackend* Audio::recording() {
    return dynamic_cast<RecordingBackend*>(Current().get());
}

}  // namespace engine
