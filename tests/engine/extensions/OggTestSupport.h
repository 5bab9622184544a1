// Ogg Vorbis files for the audio tests, made in memory with the sound tool's writer: a square wave
// of any rate, length and channel count, the pages a file is made of, chained files (one stream after another,
// each a link), and files whose identification header states another channel count or rate.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/extensions/AudioTestSupport.h"
#include "tests/support/OggVorbisDecoding.h"
#include "tools/soundgen/OggVorbisWriter.h"

namespace gx::test {

// A page header: "OggS", version, flags, granule position, serial number, page number, CRC and
// the number of segments (27 bytes), then the segments' lengths.
constexpr size_t kOggPageHeaderBytes = 27;
constexpr size_t kOggCrcOffset = 22;

// The square wave's samples: `count` of them, a half period of 50 samples, a quarter of full scale.
inline std::vector<float> squareWaveSamples(size_t count)
{
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        samples[i] = (i / 50) % 2 == 0 ? 0.25f : -0.25f;
    }
    return samples;
}

// An Ogg Vorbis file of `count` frames of the square wave at the rate, on every channel, its stream
// numbered `serial` (the links of a chained file need numbers of their own). Empty when the writer
// refuses.
inline std::string squareWaveOgg(int rate, size_t count, uint32_t serial = 1, int channels = 1)
{
    soundgen::VorbisSettings settings;
    settings.sampleRate = rate;
    settings.channels = channels;
    settings.quality = 0.0f;
    settings.serial = serial;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!soundgen::OggVorbisWriter::encode(squareWaveSamples(count), settings, &bytes, &error)) {
        return "";
    }
    return std::string(bytes.begin(), bytes.end());
}

// The sound as an Ogg Vorbis file of 0.2 s at kWavRate.
inline std::string toneOgg()
{
    return squareWaveOgg(kWavRate, kWavRate / 5);
}

// The pages of an Ogg file, each a string of its header and body; a page cut short ends the list.
inline std::vector<std::string> oggPages(const std::string& ogg)
{
    std::vector<std::string> pages;
    for (size_t at = 0; at + kOggPageHeaderBytes <= ogg.size();) {
        const auto segments = static_cast<uint8_t>(ogg[at + kOggPageHeaderBytes - 1]);
        size_t size = kOggPageHeaderBytes + segments;
        for (size_t segment = 0; segment < segments && at + kOggPageHeaderBytes + segment < ogg.size(); ++segment) {
            size += static_cast<uint8_t>(ogg[at + kOggPageHeaderBytes + segment]);
        }
        if (at + size > ogg.size()) {
            break;
        }
        pages.push_back(ogg.substr(at, size));
        at += size;
    }
    return pages;
}

// The CRC of an Ogg page (polynomial 0x04C11DB7, nothing reflected), its own field counted as zero.
inline uint32_t oggPageCrc(const std::string& page)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        const uint8_t byte = i >= kOggCrcOffset && i < kOggCrcOffset + 4 ? 0 : static_cast<uint8_t>(page[i]);
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? crc << 1 ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc;
}

// The Ogg file with the channel count and sample rate of its identification header (alone on the
// first page, after the page header and the one byte of its segment's length) replaced, and the
// page's CRC made good. The rest of the stream stays as it was encoded.
inline std::string oggWithIdentification(std::string ogg, uint8_t channels, uint32_t rate)
{
    constexpr size_t kFirstPacket = kOggPageHeaderBytes + 1;
    constexpr size_t kChannelsInPacket = 11;
    constexpr size_t kRateInPacket = 12;
    const size_t pageSize = kFirstPacket + static_cast<uint8_t>(ogg[kOggPageHeaderBytes]);
    ogg[kFirstPacket + kChannelsInPacket] = static_cast<char>(channels);
    std::string rateBytes;
    putLittleEndian(&rateBytes, rate, 4);
    ogg.replace(kFirstPacket + kRateInPacket, 4, rateBytes);
    std::string crcBytes;
    putLittleEndian(&crcBytes, oggPageCrc(ogg.substr(0, pageSize)), 4);
    ogg.replace(kOggCrcOffset, 4, crcBytes);
    return ogg;
}

// The first channel's samples of an Ogg file as libvorbisfile's ov_read gives them in 16 bits: scaled
// by 32768, rounded to the nearest (halves to even) and clipped. Empty when it cannot be decoded.
inline std::vector<int16_t> oggSamples16(const std::string& ogg)
{
    DecodedSound decoded;
    if (!decodeOggVorbis(std::vector<uint8_t>(ogg.begin(), ogg.end()), &decoded)) {
        return {};
    }
    std::vector<int16_t> samples;
    for (const float sample : decoded.samples) {
        const long value = std::lrint(static_cast<double>(sample * 32768.0f));
        samples.push_back(static_cast<int16_t>(std::clamp(value, -32768L, 32767L)));
    }
    return samples;
}

// The Ogg file cut to its header pages, which hold no samples: those before the first page that
// ends a packet of samples (a granule position above 0).
inline std::string oggHeadersOnly(const std::string& ogg)
{
    constexpr size_t kGranuleAt = 6;
    std::string headers;
    for (const std::string& page : oggPages(ogg)) {
        uint64_t granule = 0;
        for (size_t byte = kGranuleAt + 8; byte-- > kGranuleAt;) {
            granule = granule << 8 | static_cast<uint8_t>(page[byte]);
        }
        // -1 on a page where no packet ends.
        if (static_cast<int64_t>(granule) > 0) {
            break;
        }
        headers += page;
    }
    return headers;
}

// The mono Ogg file with another sample rate in its identification header.
inline std::string oggWithRate(const std::string& ogg, uint32_t rate)
{
    return oggWithIdentification(ogg, 1, rate);
}

}  // namespace gx::test
