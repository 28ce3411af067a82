#pragma once
// A sound that plays on the platform's music channel (the hymn): one clip, started and stopped
// by the game, playing until its end or until stopped. One track plays at a time, so a source
// is playing only while the track it started is still on.
#include <string>

#include "platform/scene/Component.hpp"

namespace velmora {

template <class T> class FieldTable;

class AudioSource : public Component {
public:
    std::string Clip;  // a resource name ("Audio/Hymn")

    void Play();
    void Stop();
    bool IsPlaying() const;
    // Seconds; 0 when the clip has no known length.
    double ClipLength() const;

    static void Describe(FieldTable<AudioSource>& f);

private:
    bool _started = false;
};

}  // namespace velmora
