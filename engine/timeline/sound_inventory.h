// The inventory of a movie's sound, in the order the movie holds it: the
// movie's own stream (one entry, however many heads it has) and each clip's
// (DefineSprite), from their first blocks, and each DefineSound, with the
// facts their tags give. It is taken on the model's walk.
#pragma once

#include "sound_facts.h"
#include "tag_walk.h"

#include <map>
#include <string>
#include <vector>

struct SSoundItem {
    enum Kind : BYTE { kStream, kEvent, kClip };
    Kind kind = kStream;
    // The DefineSound's or the clip's character id; -1 for the movie's own
    // stream and for a DefineSound cut short before its id.
    long nId = -1;
    // Where its first tag's body lies in the file: a stream's first block,
    // a DefineSound's data after its first 7 bytes (or as many as it has).
    DWORD nOffset = 0;
    bool bExported = false;
    std::string exportName;  // the first name the movie exports the sound under, as stored
    // Format, rate and channels as the tags say (an MP3 stream's and MP3
    // sound's from their first frame); samples from the blocks' SampleCount
    // or the head's samples a block, a DefineSound's SampleCount, or an MP3
    // sound's frames.
    SSoundFacts facts = {};
};

// Takes the inventory from a tag walk's sound tags, as the walk visits them.
class CSoundInventory {
public:
    explicit CSoundInventory(std::vector<SSoundItem>& items) : m_items(items) {}

    void SpriteStart() { m_clip = SStream(); }
    void StreamHead(DWORD sprite, const SStreamHead& head);
    // Reads an MP3 block's lead (SampleCount, SeekSamples).
    void StreamBlock(DWORD sprite, CTagBody& body);
    // Reads an MP3 sound's data to count its frames.
    void DefineSound(const SDefineSound& sound, CTagBody& data);
    // Names the sounds that the movie exports, by the first name of each.
    void Name(const std::map<WORD, std::string>& exportNames);

private:
    struct SStream {
        size_t nItem = SIZE_MAX;  // from its first block
        bool bHead = false;
        SStreamHead head = {};  // the latest, when bHead
    };
    SStream& StreamOf(DWORD sprite) { return sprite == kTopLevel ? m_top : m_clip; }

    std::vector<SSoundItem>& m_items;
    SStream m_top;
    SStream m_clip;
};
