/*
 * Plays a clip through the audio backend and tracks by clock when it should end. Play stores the
 * voice id, the settings sent and the expected end time; Update compares current fields with those
 * settings, forwards changes and stops a finished clip. The voice id is 0 when idle, positive for
 * a backend voice and -1 when playing without an id.
 */
#include "engine/audio/audio_source.h"

#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/fields.h"

namespace engine {
namespace {

// A pitch of 1.5 plays 3 s of clip in 2 s. The sign of the pitch is ignored, and a pitch near zero
// never ends.
double EndTime(float length, float pitch) {
    float p = std::fabs(pitch);
    if (p < 1e-6f) return std::numeric_limits<double>::infinity();
    return Time::unscaledTime() + length / p;
}

}  // namespace

void AudioSource::Describe(TypeBuilder<AudioSource>& b) {
    b.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake);
}

void AudioSource::OnEnable() {
    if (playOnAwake && !awoken_) Play();
    // Set even when nothing was played, so only the first enabling can start the clip; later ones
    // stay silent.
    awoken_ = true;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("cannot play a disabled audio source: " + gameObject()->Path());
        return;
    }
    Stop();
    const AudioClip& c = AudioClipLibrary::Find(clip);
    sent_ = Settings();
    voice_ = Audio::backend().Play(c, sent_);
    if (voice_ == 0) voice_ = -1;  // a backend that keeps no ids: still playing here
    endsAt_ = EndTime(c.length, pitch);
}

void AudioSource::Stop() {
    if (voice_ == 0) return;
    if (voice_ > 0) Audio::backend().Stop(voice_);
    voice_ = 0;
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    AudioVoice v = Settings();
    v.volume *= volumeScale;
    v.loop = false;
    // The id is dropped, so Stop and later field changes do not reach this sound.
    int id = Audio::backend().Play(AudioClipLibrary::Find(clipName), v);
    (void)id;
}

void AudioSource::Update() {
    if (voice_ == 0) return;
    AudioVoice now = Settings();
    if (now.pitch != sent_.pitch && std::isfinite(endsAt_)) {
        // Clip seconds still to play, rescaled to the new pitch: 1 s left at pitch 2 is 2 s of
        // clip, which takes 4 s at pitch 0.5. This needs the old pitch, so it runs before sent_ is
        // overwritten.
        double left = (endsAt_ - Time::unscaledTime()) * std::fabs(sent_.pitch);
        float p = std::fabs(now.pitch);
        endsAt_ =
            p < 1e-6f ? std::numeric_limits<double>::infinity() : Time::unscaledTime() + left / p;
    } else if (now.pitch != sent_.pitch) {
        // An infinite end times a pitch of 0 would be NaN, so the end is worked out anew from the
        // clip's length.
        endsAt_ = EndTime(AudioClipLibrary::Find(clip).length, now.pitch);
    }
    if (now.volume != sent_.volume || now.pitch != sent_.pitch || now.mute != sent_.mute ||
        now.loop != sent_.loop) {
        if (voice_ > 0) Audio::backend().Update(voice_, now);
        sent_ = now;
    }
    if (!loop && Time::unscaledTime() >= endsAt_ - 1e-9) Stop();
}

}  // namespace engine
