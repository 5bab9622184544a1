/*
 * Samples pass through libvorbis in chunks, come out as packets, are gathered into Ogg pages by
 * libogg and end up as bytes in memory. encode drives a VorbisStream through a fixed order: open
 * writes the headers, write is called for each chunk and once more with nothing to end the stream,
 * and take hands over the bytes. Each write drains whatever the encoder has ready, so finished
 * pages collect as the encoding goes on.
 */
#include "tools/soundgen/OggVorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace soundgen {

namespace {

// Samples handed to the encoder at a time.
constexpr int kChunk = 4096;

// The encoder's state, cleared in the order libvorbis asks for whatever step was reached.
class VorbisStream {
public:
    // These two cannot fail and always run, so the destructor clears them without a flag.
    VorbisStream()
    {
        vorbis_info_init(&m_info);
        vorbis_comment_init(&m_comment);
    }
    ~VorbisStream()
    {
        if (m_streamReady) {
            ogg_stream_clear(&m_stream);
        }
        // The block goes before the dsp state it belongs to, and the info that state was set up
        // from is cleared last.
        if (m_analysisReady) {
            vorbis_block_clear(&m_block);
            vorbis_dsp_clear(&m_dsp);
        }
        vorbis_comment_clear(&m_comment);
        vorbis_info_clear(&m_info);
    }
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    bool open(const VorbisSettings& settings, std::string* error)
    {
        if (vorbis_encode_init_vbr(&m_info, settings.channels, settings.sampleRate, settings.quality) != 0) {
            *error = "libvorbis refuses the rate " + std::to_string(settings.sampleRate) + " at quality " +
                     std::to_string(settings.quality) + " for " + std::to_string(settings.channels) + " channels";
            return false;
        }
        if (!settings.title.empty()) {
            vorbis_comment_add_tag(&m_comment, "TITLE", settings.title.c_str());
        }
        for (const std::string& comment : settings.comments) {
            vorbis_comment_add(&m_comment, comment.c_str());
        }
        if (vorbis_analysis_init(&m_dsp, &m_info) != 0 || vorbis_block_init(&m_dsp, &m_block) != 0) {
            *error = "libvorbis cannot start the encoder";
            return false;
        }
        m_analysisReady = true;
        // The mask keeps the serial non-negative as an int, so two serials that differ only in the
        // top bit give the same stream number.
        ogg_stream_init(&m_stream, static_cast<int>(settings.serial & 0x7fffffff));
        m_streamReady = true;
        ogg_packet identification;
        ogg_packet comments;
        ogg_packet codebooks;
        // The three header packets must enter the stream in this order, before any audio. libogg
        // copies their data, so the local packets may go out of scope.
        vorbis_analysis_headerout(&m_dsp, &m_comment, &identification, &comments, &codebooks);
        ogg_stream_packetin(&m_stream, &identification);
        ogg_stream_packetin(&m_stream, &comments);
        ogg_stream_packetin(&m_stream, &codebooks);
        // The headers end their own page, so the audio starts on a fresh one.
        ogg_page page;
        // A flush gives out a page even when it is not full; it is repeated because long headers
        // can fill more than one.
        while (ogg_stream_flush(&m_stream, &page) != 0) {
            append(page);
        }
        return true;
    }

    // Hands samples to the encoder, the same on every channel; an empty span ends the stream.
    void write(const float* samples, int count)
    {
        // The buffer belongs to the encoder and has one array for each channel. It is asked for
        // only when there are samples to put in it.
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&m_dsp, count);
            for (int channel = 0; channel < m_info.channels; ++channel) {
                std::copy(samples, samples + count, buffer[channel]);
            }
        }
        // A count of zero is libvorbis's sign for the end of the stream, so no samples may follow
        // it.
        vorbis_analysis_wrote(&m_dsp, count);
        drain();
    }

    // Moves the bytes out, so it is called once, after the ending write.
    std::vector<uint8_t> take() { return std::move(m_bytes); }

private:
    void append(const ogg_page& page)
    {
        m_bytes.insert(m_bytes.end(), page.header, page.header + page.header_len);
        m_bytes.insert(m_bytes.end(), page.body, page.body + page.body_len);
    }

    void drain()
    {
        // A chunk may yield no block or several, since the encoder holds samples back until it can
        // choose the block sizes.
        while (vorbis_analysis_blockout(&m_dsp, &m_block) == 1) {
            // No packet is taken here, because the packets come from the bitrate manager below.
            vorbis_analysis(&m_block, nullptr);
            vorbis_bitrate_addblock(&m_block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&m_dsp, &packet) == 1) {
                ogg_stream_packetin(&m_stream, &packet);
                ogg_page page;
                // Gives only full pages; the rest waits for later packets.
                while (ogg_stream_pageout(&m_stream, &page) != 0) {
                    append(page);
                }
            }
        }
        // The last packet's page is only given out by a flush.
        ogg_page page;
        // The stream is marked as ended once its last packet is in. Flushing earlier would cut the
        // audio into many small pages.
        while (m_stream.e_o_s != 0 && ogg_stream_flush(&m_stream, &page) != 0) {
            append(page);
        }
    }

    vorbis_info m_info{};
    vorbis_comment m_comment{};
    vorbis_dsp_state m_dsp{};
    vorbis_block m_block{};
    ogg_stream_state m_stream{};
    bool m_analysisReady = false;
    bool m_streamReady = false;
    std::vector<uint8_t> m_bytes;
};

}  // namespace

bool OggVorbisWriter::encode(const std::vector<float>& samples, const VorbisSettings& settings,
    std::vector<uint8_t>* out, std::string* error)
{
    // The output is assigned only at the very end, so a failure here or in open leaves it as it
    // was.
    if (samples.empty()) {
        *error = "there are no samples to encode";
        return false;
    }
    VorbisStream stream;
    if (!stream.open(settings, error)) {
        return false;
    }
    // 10000 samples go in as 4096, 4096 and 1808.
    for (size_t offset = 0; offset < samples.size(); offset += kChunk) {
        const auto count = static_cast<int>(std::min<size_t>(kChunk, samples.size() - offset));
        stream.write(samples.data() + offset, count);
    }
    stream.write(nullptr, 0);
    *out = stream.take();
    return true;
}

}  // namespace soundgen
