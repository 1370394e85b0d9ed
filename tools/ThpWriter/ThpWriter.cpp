/*
 * Builds a whole movie in memory from planar pictures and 16-bit sound. WriteThpMovie first
 * encodes each frame into its own padded buffer, since the links between frames, the header's
 * maxima and the file offsets depend on the finished sizes; it then links the buffers in a ring
 * and copies everything into one output vector. EncodeThpPicture hands the planes straight to
 * libjpeg, whose output callbacks grow the caller's vector and whose fatal errors come back
 * through a long jump as a failed WriteStatus. The multi-byte numbers and samples written by hand
 * here are big-endian.
 */
#include "tools/ThpWriter/ThpWriter.h"

#include "common/engine/ngc/ENgcMovieFile.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <string>

#include <jpeglib.h>

namespace {

constexpr uint32_t kThpAlign = 32;

// Rounds up to the next multiple of 32: 33 gives 64, while 0 and 32 stay as they are.
uint32_t ThpAligned(size_t n) { return uint32_t((n + kThpAlign - 1) / kThpAlign * kThpAlign); }

// Overwrites four bytes in place and does not grow the vector, so at + 4 must lie within its size.
void ThpPutBE32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

// libjpeg writes into a buffer of ours, grown as it asks.
struct ThpVectorDestination {
    // Must stay the first member: the callbacks get only a pointer to mgr and cast it back to the
    // whole struct.
    jpeg_destination_mgr mgr;
    std::vector<uint8_t>* out;
};

constexpr size_t kThpChunk = 4096;

// Called by libjpeg from jpeg_start_compress, before the first byte is written.
void ThpDestinationInit(j_compress_ptr info)
{
    auto* const d = reinterpret_cast<ThpVectorDestination*>(info->dest);
    d->out->resize(kThpChunk);
    d->mgr.next_output_byte = d->out->data();
    d->mgr.free_in_buffer = d->out->size();
}

// libjpeg calls this when the whole buffer is full, so the old size is the number of bytes used
// and nothing already written is lost.
boolean ThpDestinationGrow(j_compress_ptr info)
{
    auto* const d = reinterpret_cast<ThpVectorDestination*>(info->dest);
    const size_t used = d->out->size();
    d->out->resize(used + kThpChunk);
    // The resize may move the storage, so the write pointer is taken afresh from data().
    d->mgr.next_output_byte = d->out->data() + used;
    d->mgr.free_in_buffer = kThpChunk;
    // TRUE tells libjpeg to go on; FALSE would suspend the encoder.
    return TRUE;
}

// Called from jpeg_finish_compress; cuts off the unused tail so that the vector's size is the
// image's size. An image of 5,000 bytes has grown the buffer to 8,192 with 3,192 free, which
// leaves 5,000.
void ThpDestinationTerm(j_compress_ptr info)
{
    auto* const d = reinterpret_cast<ThpVectorDestination*>(info->dest);
    d->out->resize(d->out->size() - d->mgr.free_in_buffer);
}

// As with the destination, mgr comes first so that info->err can be cast back to reach the jump
// buffer.
struct ThpWriterJpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so this jumps back to the setjmp in
// EncodeThpPicture. The jump runs no destructors, so objects that need one must not be created
// between that setjmp and the end of the encoding.
[[noreturn]] void ThpWriterJpegExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ThpWriterJpegError*>(info->err)->jump, 1);
}

// Exact sizes are required because the encoder computes row pointers from width and height alone.
// A 320 x 240 frame needs 76,800 bytes of Y and 19,200 each of U and V.
bool ThpPlanesFit(const ThpWriterFrame& f, uint32_t w, uint32_t h)
{
    return f.y.size() == size_t(w) * h && f.u.size() == size_t(w / 2) * (h / 2) &&
           f.v.size() == size_t(w / 2) * (h / 2);
}

// libjpeg reads the rows it is given but never writes them.
JSAMPROW ThpRow(const std::vector<uint8_t>& plane, size_t at) { return const_cast<JSAMPLE*>(plane.data() + at); }

}  // namespace

ThpYuv ThpYuvOf(uint8_t r, uint8_t g, uint8_t b)
{
    // Rounding can pass the top of the range: pure red gives V = 128 + 127.5 = 255.5, which rounds
    // to 256 and is clamped to 255.
    const auto clamp = [](double x) { return uint8_t(std::clamp(std::lround(x), 0L, 255L)); };
    return {clamp(0.299 * r + 0.587 * g + 0.114 * b), clamp(128.0 - 0.168736 * r - 0.331264 * g + 0.5 * b),
            clamp(128.0 + 0.5 * r - 0.418688 * g - 0.081312 * b)};
}

WriteStatus EncodeThpPicture(const ThpWriterFrame& frame, uint32_t width, uint32_t height, int quality,
                             std::vector<uint8_t>& out)
{
    // Raw 4:2:0 input is passed in blocks of 16 x 16 luma samples, so whole blocks mean that no
    // row or column has to be padded.
    if (width == 0 || height == 0 || width % 16 != 0 || height % 16 != 0) {
        return WriteStatus::Failure("movie: the size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " is not in whole 16-pixel blocks");
    }
    if (!ThpPlanesFit(frame, width, height)) return WriteStatus::Failure("movie: a frame's planes do not fit its size");
    out.clear();
    jpeg_compress_struct info{};
    ThpWriterJpegError error{};
    ThpVectorDestination destination{};
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = ThpWriterJpegExit;
    // Set before the first libjpeg call that can fail. A fatal error in any later call lands here,
    // where the encoder's memory is released; out may then hold part of an image.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return WriteStatus::Failure("movie: the JPEG encoder failed");
    }
    jpeg_create_compress(&info);
    destination.mgr.init_destination = ThpDestinationInit;
    destination.mgr.empty_output_buffer = ThpDestinationGrow;
    destination.mgr.term_destination = ThpDestinationTerm;
    destination.out = &out;
    info.dest = &destination.mgr;
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_YCbCr;
    // Reads in_color_space, so that field has to be set first; the settings below then replace
    // some of the defaults.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_YCbCr);
    // TRUE limits the quantization values to 255, which a baseline image requires.
    jpeg_set_quality(&info, quality, TRUE);
    // Skips libjpeg's own colour conversion and downsampling, as the planes are already YCbCr with
    // halved chroma.
    info.raw_data_in = TRUE;
    info.dct_method = JDCT_ISLOW;
    // Twice the chroma's sampling in both directions makes the picture 4:2:0. This follows
    // jpeg_set_colorspace, which fills comp_info itself.
    info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    JSAMPROW yRows[16], uRows[8], vRows[8];
    JSAMPARRAY planes[3] = {yRows, uRows, vRows};
    // Each pass hands over 16 luma rows and the 8 chroma rows covering the same area. At top = 16
    // and i = 3 these are luma row 19 and chroma row 11, which at width 320 starts at byte 11 *
    // 160 = 1,760.
    for (uint32_t top = 0; top < height; top += 16) {
        for (uint32_t i = 0; i < 16; ++i) yRows[i] = ThpRow(frame.y, size_t(top + i) * width);
        for (uint32_t i = 0; i < 8; ++i) {
            uRows[i] = ThpRow(frame.u, size_t(top / 2 + i) * (width / 2));
            vRows[i] = ThpRow(frame.v, size_t(top / 2 + i) * (width / 2));
        }
        jpeg_write_raw_data(&info, planes, 16);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return WriteStatus::Success();
}

WriteStatus WriteThpMovie(const ThpWriterMovie& movie, std::vector<uint8_t>& out)
{
    // Cleared first and filled only after every check has passed, so a failure leaves out empty.
    out.clear();
    const uint32_t frames = uint32_t(movie.frames.size());
    if (frames == 0) return WriteStatus::Failure("movie: no frames");
    // The first frame sets the track count that the others must match.
    const uint32_t tracks = movie.audio ? uint32_t(movie.frames[0].tracks.size()) : 0;
    if (movie.audio && tracks == 0) return WriteStatus::Failure("movie: sound without tracks");

    // The frames first, so the header can name the largest.
    std::vector<std::vector<uint8_t>> frameBytes(frames);
    uint32_t audioMaxSamples = 0;
    uint32_t totalSamples = 0;
    std::vector<uint8_t> picture;
    for (uint32_t n = 0; n < frames; ++n) {
        const ThpWriterFrame& f = movie.frames[n];
        if (WriteStatus s = EncodeThpPicture(f, movie.width, movie.height, movie.quality, picture); !s.Ok()) return s;
        uint32_t trackBytes = 0;
        if (movie.audio) {
            if (f.tracks.size() != tracks) return WriteStatus::Failure("movie: frames differ in their track count");
            // Counts single 16-bit values, two to a stereo pair, so it has to be even.
            const size_t samples = f.tracks[0].size();
            for (const std::vector<int16_t>& t : f.tracks) {
                if (t.size() != samples || samples % 2 != 0) {
                    return WriteStatus::Failure("movie: a frame's tracks differ or hold half a pair");
                }
            }
            // Bytes of one track. 2,560 values make 5,120 bytes and 1,280 pairs; the maximum and
            // total below count pairs of a single track, however many tracks there are.
            trackBytes = uint32_t(samples * 2);
            audioMaxSamples = std::max(audioMaxSamples, uint32_t(samples / 2));
            totalSamples += uint32_t(samples / 2);
        }
        // The fixed frame head is followed by one size word for the picture and, with sound, a
        // second for the audio.
        const uint32_t head = THP_FRAME_HEAD_BYTES + 4 * (movie.audio ? 2 : 1);
        std::vector<uint8_t>& bytes = frameBytes[n];
        // The zero fill supplies the padding and holds the place of the two neighbour sizes, which
        // are not known until all frames are built.
        bytes.assign(ThpAligned(head + picture.size() + size_t(trackBytes) * tracks), 0);
        ThpPutBE32(bytes, THP_FRAME_HEAD_BYTES, uint32_t(picture.size()));
        // The size of one track, not of all tracks together.
        if (movie.audio) ThpPutBE32(bytes, THP_FRAME_HEAD_BYTES + 4, trackBytes);
        std::copy(picture.begin(), picture.end(), bytes.begin() + head);
        size_t at = head + picture.size();
        for (const std::vector<int16_t>& t : f.tracks) {
            // Without sound no room was reserved for samples, so any tracks given are ignored.
            if (!movie.audio) break;
            for (const int16_t s : t) {
                bytes[at++] = uint8_t(uint16_t(s) >> 8);
                bytes[at++] = uint8_t(s);
            }
        }
    }
    // Next and previous sizes: the last frame leads back to the first, as a
    // looping movie reads on.
    uint32_t bufSize = 0;
    // With three frames, frame 0 gets the size of frame 1 as next and of frame 2 as previous. A
    // single frame gets its own size for both.
    for (uint32_t n = 0; n < frames; ++n) {
        ThpPutBE32(frameBytes[n], 0, uint32_t(frameBytes[(n + 1) % frames].size()));
        ThpPutBE32(frameBytes[n], 4, uint32_t(frameBytes[(n + frames - 1) % frames].size()));
        bufSize = std::max(bufSize, uint32_t(frameBytes[n].size()));
    }

    const uint32_t compAt = THPHeaderLayout::kStoredSize;
    uint32_t at = compAt + THPFrameCompInfoLayout::kStoredSize + THPVideoInfoLayout::kStoredSize;
    if (movie.audio) at += THPAudioInfoLayout::kStoredSize;
    // Offset 0 marks a movie without a table; the frames then follow the descriptions at the next
    // multiple of 32.
    const uint32_t tableAt = movie.offsetTable ? ThpAligned(at) : 0;
    const uint32_t dataAt = ThpAligned(movie.offsetTable ? tableAt + 4 * frames : at);
    uint32_t dataSize = 0;
    for (const std::vector<uint8_t>& f : frameBytes) dataSize += uint32_t(f.size());

    THPHeader header;
    using H = THPHeaderLayout;
    header.Set<H::magic>(THP_MAGIC);
    header.Set<H::version>(THP_VERSION);
    header.Set<H::bufSize>(bufSize);
    header.Set<H::audioMaxSamples>(audioMaxSamples);
    header.Set<H::frameRate>(movie.frameRate);
    header.Set<H::numFrames>(frames);
    header.Set<H::firstFrameSize>(uint32_t(frameBytes[0].size()));
    header.Set<H::movieDataSize>(dataSize);
    header.Set<H::compInfoDataOffsets>(compAt);
    header.Set<H::offsetDataOffsets>(tableAt);
    header.Set<H::movieDataOffsets>(dataAt);
    // The end of the data less the last frame's padded size is where that frame starts.
    header.Set<H::finalFrameDataOffsets>(dataAt + dataSize - uint32_t(frameBytes.back().size()));
    THPFrameCompInfo comp;
    comp.Set<THPFrameCompInfoLayout::numComponents>(movie.audio ? 2 : 1);
    // Marks every slot as unused before the one or two real components are entered.
    for (uint32_t i = 0; i < THP_COMP_MAX; ++i) comp.SetAt<THPFrameCompInfoLayout::frameComp>(i, THP_NOCOMP_COMP);
    comp.SetAt<THPFrameCompInfoLayout::frameComp>(0, THP_VIDEO_COMP);
    if (movie.audio) comp.SetAt<THPFrameCompInfoLayout::frameComp>(1, THP_AUDIO_COMP);
    THPVideoInfo video;
    video.Set<THPVideoInfoLayout::xSize>(movie.width);
    video.Set<THPVideoInfoLayout::ySize>(movie.height);
    video.Set<THPVideoInfoLayout::videoType>(movie.videoType);
    THPAudioInfo audio;
    // Fixed at two because the tracks hold stereo pairs. The record is filled in any case but
    // stored only for a movie with sound.
    audio.Set<THPAudioInfoLayout::sndChannels>(2);
    audio.Set<THPAudioInfoLayout::sndFrequency>(movie.sndFrequency);
    audio.Set<THPAudioInfoLayout::sndNumSamples>(totalSamples);
    audio.Set<THPAudioInfoLayout::sndNumTracks>(tracks);

    out.assign(dataAt + dataSize, 0);
    const auto put = [&out](uint32_t offset, const uint8_t* bytes, uint32_t size) {
        std::copy(bytes, bytes + size, out.begin() + offset);
    };
    put(0, header.Bytes(), header.Size());
    put(compAt, comp.Bytes(), comp.Size());
    put(compAt + comp.Size(), video.Bytes(), video.Size());
    if (movie.audio) put(compAt + comp.Size() + video.Size(), audio.Bytes(), audio.Size());
    // Entry n is where frame n ends, counted from the first frame.
    uint32_t end = 0;
    // Frames of 64 and 96 bytes give the entries 64 and 160, and frame 1 starts at dataAt + 64.
    for (uint32_t n = 0; n < frames; ++n) {
        end += uint32_t(frameBytes[n].size());
        if (movie.offsetTable) ThpPutBE32(out, tableAt + 4 * n, end);
        put(dataAt + end - uint32_t(frameBytes[n].size()), frameBytes[n].data(), uint32_t(frameBytes[n].size()));
    }
    return WriteStatus::Success();
}
