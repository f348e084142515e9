/*
 * Reads and writes movies with FFmpeg's libraries behind a table of plain functions, which the one
 * exported function hands out. A Reader is opened on a file or on bytes, feeds the demuxer through
 * its own read and seek callbacks and gives decoded frames one by one at the stream's size. A
 * Writer is begun once, takes frames of one kind, and has to be finished, so that held-back
 * packets and the trailer reach the file. Each keeps its library objects in a State whose
 * destructor frees them, so a step that fails half way can simply return.
 */
#include "platform/movies/movieops.h"
#include "platform/video/framesource.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace moviesav {

using movies::Codec;
using movies::kLargestSide;
using movies::Writeoptions;

// The same reader and writer as the program's movies layer declares; this
// library is loaded only when a movie is first read or written.
class Reader {
 public:
  Reader();
  // Defined after State, because unique_ptr needs the complete type to delete it.
  ~Reader();
  bool Openfile(const std::string& path, std::string& message);
  bool Openbytes(const void* bytes, size_t size, std::string& message);
  bool Novideo() const { return novideo_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  double Rate() const { return rate_; }
  // Answers as decode() does. dst needs Height() rows, rowBytes apart, with room for Width() bytes
  // in each.
  int Nextframe(uint8_t* dst, size_t rowBytes, std::string& message);
  // rowPixels counts 32-bit words, not bytes.
  int Nextcolorframe(uint32_t* dst, size_t rowPixels, std::string& message);
  bool Endedearly() const;

 private:
  struct State;
  bool finishopen(std::string& message);
  // The next decoded frame, converted to format at the stream's size into
  // planes; 1, 0 at the end, -1 damaged.
  int decode(AVPixelFormat format, uint8_t* plane, int stride, std::string& message);
  std::unique_ptr<State> s_;
  // The size and rate are set as the last step of a successful open.
  int width_ = 0;
  int height_ = 0;
  double rate_ = 0;
  // Tells a readable file without a video stream from one that cannot be read; both fail to open.
  bool novideo_ = false;
};

// Begin's options settle whether the movie is grey or colour, and a frame of the other kind is
// refused. The descriptor stays the caller's to close.
class Writer {
 public:
  Writer();
  ~Writer();
  bool Begin(int fd, const std::string& container, int width, int height, const Writeoptions& o,
             std::string& message);
  bool Addframe(const uint8_t* gray, size_t rowBytes, std::string& message);
  bool Addcolorframe(const uint32_t* rgb, size_t rowPixels, std::string& message);
  bool Finish(std::string& message);

 private:
  struct State;
  bool send(std::string& message);
  std::unique_ptr<State> s_;
};

namespace {

constexpr int kIoBuffer = 1 << 16;

// Movie files come from anywhere: only the containers this layer means to
// read are probed, and a file may not make the library open anything else
// (other files, network addresses) on its behalf.
constexpr const char* kReadableContainers =
    "mov,mp4,m4a,3gp,3g2,mj2,avi,matroska,webm,mpeg,mpegts,flv,ogg,asf,gif,m4v,h264,hevc,mjpeg,yuv4mpegpipe";

// For a code it does not know, av_strerror still writes a generic text, so the message is not left
// blank.
std::string averror(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Where the demuxer's bytes come from: a file descriptor or a private copy.
struct Source {
  // From 0 up, reads and seeks go to the descriptor; at -1 they go to the private copy.
  int fd = -1;
  std::vector<uint8_t> bytes;
  // The next unread byte of the copy, from 0 to bytes.size(). Unused with a descriptor, which
  // keeps its own position.
  int64_t pos = 0;
};

// The demuxer's read callback. It may answer fewer bytes than asked, but the end has to be
// AVERROR_EOF, since libavformat does not take 0 as the end.
int readsource(void* opaque, uint8_t* buf, int size) {
  Source* s = static_cast<Source*>(opaque);
  if (s->fd >= 0) {
    for (;;) {
      const ssize_t n = ::read(s->fd, buf, size_t(size));
      // A signal came before any data did; this is no error of the file, so the read is tried
      // again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return AVERROR(EIO);
      return n == 0 ? AVERROR_EOF : int(n);
    }
  }
  const int64_t left = int64_t(s->bytes.size()) - s->pos;
  if (left <= 0) return AVERROR_EOF;
  // With 100000 bytes and requests of 65536, the calls give 65536, then 34464, then AVERROR_EOF.
  const int n = int(std::min<int64_t>(left, size));
  std::memcpy(buf, s->bytes.data() + s->pos, size_t(n));
  s->pos += n;
  return n;
}

int64_t seeksource(void* opaque, int64_t offset, int whence) {
  Source* s = static_cast<Source*>(opaque);
  // AVSEEK_FORCE is a flag added to whence; lseek and the comparisons below need the bare value.
  whence &= ~AVSEEK_FORCE;
  if (s->fd >= 0) {
    if (whence == AVSEEK_SIZE) {
      // AVSEEK_SIZE asks for the length and must not move anything. The length is found by seeking
      // to the end, so the old position is put back for the next read.
      const off_t here = lseek(s->fd, 0, SEEK_CUR);
      const off_t end = lseek(s->fd, 0, SEEK_END);
      lseek(s->fd, here, SEEK_SET);
      return end < 0 ? AVERROR(EIO) : int64_t(end);
    }
    const off_t r = lseek(s->fd, off_t(offset), whence);
    return r < 0 ? AVERROR(EIO) : int64_t(r);
  }
  const int64_t size = int64_t(s->bytes.size());
  if (whence == AVSEEK_SIZE) return size;
  int64_t to = offset;
  if (whence == SEEK_CUR) to = s->pos + offset;
  else if (whence == SEEK_END) to = size + offset;
  else if (whence != SEEK_SET) return AVERROR(EINVAL);
  // Just past the last byte is a valid place; the next read there answers AVERROR_EOF.
  if (to < 0 || to > size) return AVERROR(EINVAL);
  s->pos = to;
  return to;
}

}  // namespace

struct Reader::State {
  Source source;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* decoder = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  // Set once the decoder has been told that no more packets come; it then only gives up the frames
  // it still holds.
  bool draining = false;
  bool ended = false;
  bool readFailed = false;  // the container ended in an error, not at its end
  int64_t reached = AV_NOPTS_VALUE;  // the end of the last video packet, in the stream's time base
  std::vector<uint32_t> colour;  // a colour frame on its way to grey
  // The format context reads through io, so it is closed first, then io, then the descriptor. The
  // library may have swapped the buffer it was given for another, so io->buffer is what gets
  // freed. The free functions accept null, so a reader that failed to open half way can be
  // destroyed too.
  ~State() {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
    if (source.fd >= 0) ::close(source.fd);
  }
};

Reader::Reader() = default;
Reader::~Reader() = default;

bool Reader::Openfile(const std::string& path, std::string& message) {
  s_ = std::make_unique<State>();
  // O_CLOEXEC keeps the descriptor out of programs that this process starts.
  s_->source.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (s_->source.fd < 0) {
    message = std::strerror(errno);
    return false;
  }
  return finishopen(message);
}

// Copies the bytes, so the caller may release its own as soon as this returns.
bool Reader::Openbytes(const void* bytes, size_t size, std::string& message) {
  s_ = std::make_unique<State>();
  const uint8_t* b = static_cast<const uint8_t*>(bytes);
  s_->source.bytes.assign(b, b + size);
  return finishopen(message);
}

// The common part of both ways to open: ties the Source to an I/O context, opens the container,
// picks a video stream and opens its decoder. What was made before a failure stays in State, which
// frees it.
bool Reader::finishopen(std::string& message) {
  // The level holds for the whole process, not for this reader alone.
  av_log_set_level(AV_LOG_QUIET);
  State& s = *s_;
  uint8_t* buffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
  if (!buffer) {
    message = "not enough memory";
    return false;
  }
  // The context keeps the address of s.source, which stays valid because State lives on the heap
  // and is not moved. From here on the buffer belongs to io.
  s.io = avio_alloc_context(buffer, kIoBuffer, 0, &s.source, readsource, nullptr, seeksource);
  if (!s.io) {
    // Without a context nothing else owns the buffer, so State's destructor would not find it.
    av_free(buffer);
    message = "not enough memory";
    return false;
  }
  s.format = avformat_alloc_context();
  if (!s.format) {
    message = "not enough memory";
    return false;
  }
  s.format->pb = s.io;
  // Tells the library that pb is not its own to close; State frees it.
  s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Copies from av_strdup, because the context frees these strings along with itself.
  s.format->format_whitelist = av_strdup(kReadableContainers);
  s.format->protocol_whitelist = av_strdup("none");
  // Neither a name nor a format is given: the bytes come through pb and the container is
  // recognised by its content, so a wrong file extension does no harm.
  int err = avformat_open_input(&s.format, nullptr, nullptr, nullptr);
  if (err < 0) {
    // avformat_open_input frees the context on failure.
    s.format = nullptr;
    message = "not a movie file this program can read (" + averror(err) + ")";
    return false;
  }
  // The probe reads a few seconds of a file at most.
  s.format->probesize = 8 << 20;
  err = avformat_find_stream_info(s.format, nullptr);
  if (err < 0) {
    message = "the movie's streams cannot be read (" + averror(err) + ")";
    return false;
  }
  s.stream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (s.stream < 0) {
    novideo_ = true;
    message = "the file holds no video";
    return false;
  }
  AVStream* st = s.format->streams[s.stream];
  const AVCodecParameters* par = st->codecpar;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  if (!codec) {
    message = "the movie's codec cannot be decoded here";
    return false;
  }
  // Tested before a decoder is opened, and needed by callers too, who size their buffers by
  // Width() and Height().
  if (par->width <= 0 || par->height <= 0 || par->width > kLargestSide || par->height > kLargestSide) {
    message = "the movie's frame size is damaged";
    return false;
  }
  s.decoder = avcodec_alloc_context3(codec);
  if (!s.decoder || avcodec_parameters_to_context(s.decoder, par) < 0) {
    message = "not enough memory";
    return false;
  }
  s.decoder->thread_count = 1;
  err = avcodec_open2(s.decoder, codec, nullptr);
  if (err < 0) {
    message = "the movie's codec cannot be opened (" + averror(err) + ")";
    return false;
  }
  s.packet = av_packet_alloc();
  s.frame = av_frame_alloc();
  if (!s.packet || !s.frame) {
    message = "not enough memory";
    return false;
  }
  width_ = par->width;
  height_ = par->height;
  // Where the container gives no average rate, the library's guess is used. 30000/1001 becomes
  // 29.97; with neither known the rate is 0, which means unknown.
  const AVRational r = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
  rate_ = r.num > 0 && r.den > 0 ? av_q2d(r) : 0;
  return true;
}

// Alternates between two steps: take a frame from the decoder, and when it wants input, feed it
// one packet of the video stream. Frames that cannot be converted are passed over, so one call may
// use up several. plane must hold height_ rows of stride bytes.
int Reader::decode(AVPixelFormat format, uint8_t* plane, int stride, std::string& message) {
  if (!s_ || !s_->decoder) return 0;
  State& s = *s_;
  for (;;) {
    const int got = avcodec_receive_frame(s.decoder, s.frame);
    if (got == 0) {
      AVFrame* f = s.frame;
      // A frame of another size or an unknown layout than the stream's is
      // scaled to the stream's size; one that cannot be converted is skipped.
      if (f->width <= 0 || f->height <= 0 || f->width > kLargestSide || f->height > kLargestSide ||
          f->format < 0) {
        av_frame_unref(f);
        continue;
      }
      // Keeps the scaler while size and format stay the same, and replaces it when they change.
      // The old one is freed by the call, so its result must be stored back even when it is null.
      s.scaler = sws_getCachedContext(s.scaler, f->width, f->height, AVPixelFormat(f->format), width_, height_,
                                      format, SWS_BILINEAR, nullptr, nullptr, nullptr);
      if (!s.scaler) {
        av_frame_unref(f);
        continue;
      }
      // Both formats asked for here, GRAY8 and BGR0, keep a pixel's bytes together, so the first
      // plane is the only one.
      uint8_t* planes[4] = {plane, nullptr, nullptr, nullptr};
      int strides[4] = {stride, 0, 0, 0};
      const int rows = sws_scale(s.scaler, f->data, f->linesize, 0, f->height, planes, strides);
      av_frame_unref(f);
      if (rows != height_) continue;
      return 1;
    }
    if (got == AVERROR_EOF) return 0;
    if (got != AVERROR(EAGAIN)) {
      message = "the movie's frames are damaged (" + averror(got) + ")";
      return -1;
    }
    // The decoder asks for more after it was told there is none; this counts as the end.
    if (s.draining) return 0;
    // Feed the decoder the next packet of the video stream.
    for (;;) {
      const int r = av_read_frame(s.format, s.packet);
      if (r < 0) {
        // The frames already read are still delivered, and the caller sees an ordinary end;
        // Endedearly() reports the error afterwards.
        if (r != AVERROR_EOF) s.readFailed = true;
        s.draining = true;
        // A null packet makes the decoder release what it holds back. Codecs that reorder frames
        // would otherwise lose the last ones.
        avcodec_send_packet(s.decoder, nullptr);
        break;
      }
      if (s.packet->stream_index != s.stream) {
        // Each packet read holds a reference of its own, which has to be dropped even when the
        // packet belongs to the sound.
        av_packet_unref(s.packet);
        continue;
      }
      // Some containers give no presentation time; the decoding time then stands in.
      const int64_t t = s.packet->pts != AV_NOPTS_VALUE ? s.packet->pts : s.packet->dts;
      if (t != AV_NOPTS_VALUE) {
        const int64_t end = t + std::max<int64_t>(s.packet->duration, 0);
        // Packets come in decoding order, so their ends may step back: 4, 8, 6 leaves reached at
        // 8.
        if (s.reached == AV_NOPTS_VALUE || end > s.reached) s.reached = end;
      }
      const int sent = avcodec_send_packet(s.decoder, s.packet);
      av_packet_unref(s.packet);
      // A damaged packet is left out; the frames around it still come.
      if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
        message = "the movie's frames are damaged (" + averror(sent) + ")";
        return -1;
      }
      break;
    }
  }
}

int Reader::Nextframe(uint8_t* dst, size_t rowBytes, std::string& message) {
  if (!s_ || !s_->decoder) return 0;
  // Colour frames are made grey by the program's own weights, so that a
  // colour recording opens with the grey values its source frames had.
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(s_->decoder->pix_fmt);
  // RGB video takes the way through Nextcolorframe; other formats, YUV among them, are converted
  // straight to GRAY8.
  if (!d || !(d->flags & AV_PIX_FMT_FLAG_RGB)) return decode(AV_PIX_FMT_GRAY8, dst, int(rowBytes), message);
  std::vector<uint32_t>& rgb = s_->colour;
  rgb.resize(size_t(width_) * size_t(height_));
  const int r = Nextcolorframe(rgb.data(), size_t(width_), message);
  // The end and damage pass through as they are, and dst is left untouched.
  if (r != 1) return r;
  for (int y = 0; y < height_; ++y) {
    const uint32_t* from = rgb.data() + size_t(y) * size_t(width_);
    uint8_t* to = dst + size_t(y) * rowBytes;
    for (int x = 0; x < width_; ++x) to[x] = video::Luminance(from[x]);
  }
  return 1;
}

int Reader::Nextcolorframe(uint32_t* dst, size_t rowPixels, std::string& message) {
  // BGR0 in memory is 0x00RRGGBB read as a word on this little-endian machine.
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "colour words are read as BGR0 bytes");
  // The stride is wanted in bytes: 640 pixels to a row make 2560.
  const int r = decode(AV_PIX_FMT_BGR0, reinterpret_cast<uint8_t*>(dst), int(rowPixels * 4), message);
  // The converter may fill the pad byte; the words are 0x00RRGGBB.
  if (r == 1)
    for (int y = 0; y < height_; ++y)
      for (uint32_t* p = dst + size_t(y) * rowPixels; p < dst + size_t(y) * rowPixels + size_t(width_); ++p)
        *p &= 0xFFFFFFu;
  return r;
}

// Compares the time the video packets reached with the length the file states. It means something
// only once the frames have been read to the end, since reached grows as packets come in.
bool Reader::Endedearly() const {
  if (!s_ || !s_->format || s_->stream < 0) return false;
  const State& s = *s_;
  if (s.readFailed) return true;
  const AVStream* st = s.format->streams[s.stream];
  const double base = av_q2d(st->time_base);
  double stated = 0;
  // The video stream's own length comes first, in units of its time base. The container's, in
  // units of AV_TIME_BASE, is the fallback.
  if (st->duration != AV_NOPTS_VALUE && st->duration > 0) stated = double(st->duration) * base;
  else if (s.format->duration != AV_NOPTS_VALUE && s.format->duration > 0)
    stated = double(s.format->duration) / AV_TIME_BASE;
  // With no stated length there is nothing to fall short of.
  if (!(stated > 0)) return false;
  // Timestamps may begin above zero while the stated value is a length, so the start is taken off
  // before the two are compared.
  const double start = st->start_time != AV_NOPTS_VALUE ? double(st->start_time) * base : 0;
  const double reached = s.reached == AV_NOPTS_VALUE ? start : double(s.reached) * base;
  // Two frames' slack (or a tenth of a second) for containers that round
  // their duration.
  const double frame = rate_ > 0 ? 1.0 / rate_ : 0.04;
  // At 25 frames a second the slack is the larger of 0.08 and 0.1 seconds: of a stated 10 seconds,
  // 9.95 is complete and 9.8 ended early. At 5 frames a second the slack is 0.4.
  return reached - start < stated - std::max(2 * frame, 0.1);
}

namespace {

// The muxer's write callback. write() may take only part of the buffer, so the loop goes on until
// all of it is out; the answer is the full size or an error.
int writefd(void* opaque, uint8_t* buf, int size) {
  const int fd = *static_cast<int*>(opaque);
  int done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, buf + done, size_t(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return AVERROR(errno ? errno : EIO);
    done += int(n);
  }
  return size;
}

// Muxers such as the one for MP4 go back to fill in sizes they learn only at the end, so writing
// needs seeks as well.
int64_t seekfd(void* opaque, int64_t offset, int whence) {
  const int fd = *static_cast<int*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) {
    const off_t here = lseek(fd, 0, SEEK_CUR);
    const off_t end = lseek(fd, 0, SEEK_END);
    lseek(fd, here, SEEK_SET);
    return end < 0 ? AVERROR(EIO) : int64_t(end);
  }
  const off_t r = lseek(fd, off_t(offset), whence);
  return r < 0 ? AVERROR(EIO) : int64_t(r);
}

// The pixel format a codec codes the frames in: grey frames as grey (MPEG-4
// as YUV), colour frames in the first colour layout the codec takes, so that
// the lossless and uncompressed codecs keep every value.
AVPixelFormat codedformat(const AVCodec* codec, Codec kind, bool colour, const std::string& container) {
  if (kind == Codec::Mpeg4) return AV_PIX_FMT_YUV420P;
  if (!colour) return AV_PIX_FMT_GRAY8;
  // AVI holds raw colour rows in blue, green, red order; other containers get RGB24.
  if (kind == Codec::Uncompressed) return container == "avi" ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_RGB24;
  // Listed by preference. BGR0 is the layout callers hand over and needs no conversion; PNG does
  // not take it and gets RGB24. If none fits, Begin refuses the movie.
  for (AVPixelFormat want : {AV_PIX_FMT_BGR0, AV_PIX_FMT_RGB24, AV_PIX_FMT_BGR24})
    for (const AVPixelFormat* f = codec->pix_fmts; f && *f != AV_PIX_FMT_NONE; ++f)
      if (*f == want) return want;
  return AV_PIX_FMT_NONE;
}

}  // namespace

struct Writer::State {
  // The caller's descriptor, not closed here. The I/O callbacks hold this member's address.
  int fd = -1;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* encoder = nullptr;
  AVStream* stream = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int width = 0;
  int height = 0;
  // The index of the next frame, which is also its timestamp, since the encoder's time base is one
  // frame period.
  int64_t next = 0;
  // Frames and the trailer are refused until the header is out.
  bool headerWritten = false;
  // What the caller hands over: GRAY8 rows or BGR0 words (0x00RRGGBB).
  AVPixelFormat input = AV_PIX_FMT_GRAY8;
  // The caller's memory, read only during the send() call it was set for.
  const uint8_t* rows = nullptr;  // the frame being added
  size_t rowBytes = 0;
  // Frees but writes nothing: a writer destroyed without Finish() leaves a file with no trailer.
  ~State() {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&encoder);
    avformat_free_context(format);
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }
  // Writes out every packet the encoder has ready. EAGAIN means it wants another frame first and
  // AVERROR_EOF that it has been emptied; both are a normal end.
  bool drain(std::string& message) {
    for (;;) {
      const int r = avcodec_receive_packet(encoder, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) {
        message = "the frames cannot be compressed (" + averror(r) + ")";
        return false;
      }
      // The muxer may have picked another time base for the stream. From 1/25 to 1/12800,
      // timestamp 3 becomes 1536.
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      const int w = av_interleaved_write_frame(format, packet);
      av_packet_unref(packet);
      if (w < 0) {
        message = "the movie file cannot be written (" + averror(w) + ")";
        return false;
      }
    }
  }
};

Writer::Writer() = default;
Writer::~Writer() = default;

// The steps depend on their order: the encoder is set up before it is opened, opened before its
// parameters are copied to the stream, and all of that comes before the header, which describes
// the stream.
bool Writer::Begin(int fd, const std::string& container, int width, int height, const Writeoptions& o,
                   std::string& message) {
  av_log_set_level(AV_LOG_QUIET);
  s_ = std::make_unique<State>();
  State& s = *s_;
  s.fd = fd;
  s.width = width;
  s.height = height;
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
    message = "the frame size cannot be written";
    return false;
  }
  // Written as a negated comparison so that a rate that is not a number is refused as well.
  if (!(o.rate > 0) || o.rate > 1000) {
    message = "the frame rate must lie above 0 and at most 1000 frames per second";
    return false;
  }
  // YUV420P keeps one colour sample for each block of 2 by 2 pixels.
  if (o.codec == Codec::Mpeg4 && (width % 2 || height % 2)) {
    message = "MPEG-4 movies need an even width and height; choose the lossless codec for this stack";
    return false;
  }
  // There is no file name to guess from, so container has to be a format name the library knows,
  // such as "avi".
  if (avformat_alloc_output_context2(&s.format, nullptr, container.c_str(), nullptr) < 0 || !s.format) {
    message = "this kind of movie file cannot be written here";
    return false;
  }
  AVCodecID id = o.codec == Codec::Lossless       ? AV_CODEC_ID_FFV1
                 : o.codec == Codec::Uncompressed ? AV_CODEC_ID_RAWVIDEO
                                                  : AV_CODEC_ID_MPEG4;
  // QuickTime and MPEG-4 files do not hold FFV1: their lossless frames are PNG.
  if (id == AV_CODEC_ID_FFV1 && avformat_query_codec(s.format->oformat, id, FF_COMPLIANCE_NORMAL) != 1)
    id = AV_CODEC_ID_PNG;
  // Asked for the final choice, so it covers PNG after the switch as well as the other codecs.
  if (avformat_query_codec(s.format->oformat, id, FF_COMPLIANCE_NORMAL) != 1) {
    message = "this kind of movie file cannot hold frames of the chosen codec";
    return false;
  }
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec) {
    message = "the chosen codec is not available";
    return false;
  }
  s.stream = avformat_new_stream(s.format, nullptr);
  s.encoder = avcodec_alloc_context3(codec);
  s.frame = av_frame_alloc();
  s.packet = av_packet_alloc();
  if (!s.stream || !s.encoder || !s.frame || !s.packet) {
    message = "not enough memory";
    return false;
  }
  // A rate below one frame a second gives a period of several seconds: the
  // time base is the frame period itself, as an exact fraction where it can be.
  const AVRational period = av_d2q(1.0 / o.rate, 65535);
  s.encoder->width = width;
  s.encoder->height = height;
  // 25 frames a second give 1/25, and half a frame a second gives 2/1.
  s.encoder->time_base = period;
  s.encoder->framerate = av_inv_q(period);
  s.input = o.colour ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_GRAY8;
  s.encoder->pix_fmt = codedformat(codec, o.codec, o.colour, container);
  if (s.encoder->pix_fmt == AV_PIX_FMT_NONE) {
    message = "the chosen codec cannot hold colour frames";
    return false;
  }
  s.encoder->thread_count = 1;
  if (o.codec == Codec::Mpeg4) {
    // Turns quality 1 to 100 into a quantiser from 31 down to 2, where lower is finer. Quality 50
    // gives 31 - 49 * 29 / 99 = 31 - 14 = 17; values out of range count as 1 or 100.
    const int q = std::clamp(31 - (std::clamp(o.quality, 1, 100) - 1) * 29 / 99, 2, 31);
    s.encoder->flags |= AV_CODEC_FLAG_QSCALE;
    // The library holds quality in its lambda units, so the quantiser is scaled.
    s.encoder->global_quality = FF_QP2LAMBDA * q;
    s.encoder->gop_size = 12;
  }
  // Containers such as MP4 keep the codec's headers once, in the file's own header. The encoder
  // has to know this before it is opened.
  if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int err = avcodec_open2(s.encoder, codec, nullptr);
  if (err < 0) {
    message = "the chosen codec cannot be started (" + averror(err) + ")";
    return false;
  }
  if (avcodec_parameters_from_context(s.stream->codecpar, s.encoder) < 0) {
    message = "not enough memory";
    return false;
  }
  // Only a proposal: avformat_write_header may settle on another, which is why drain() rescales.
  s.stream->time_base = period;
  s.stream->avg_frame_rate = av_inv_q(period);
  uint8_t* buffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
  if (!buffer) {
    message = "not enough memory";
    return false;
  }
  // The 1 opens the context for writing; there is no read callback.
  s.io = avio_alloc_context(buffer, kIoBuffer, 1, &s.fd, nullptr, writefd, seekfd);
  if (!s.io) {
    av_free(buffer);
    message = "not enough memory";
    return false;
  }
  s.format->pb = s.io;
  s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  err = avformat_write_header(s.format, nullptr);
  if (err < 0) {
    message = "the movie file cannot be written (" + averror(err) + ")";
    return false;
  }
  s.headerWritten = true;
  // Format and size must be in the frame before av_frame_get_buffer can tell how much memory it
  // needs.
  s.frame->format = s.encoder->pix_fmt;
  s.frame->width = width;
  s.frame->height = height;
  if (av_frame_get_buffer(s.frame, 0) < 0) {
    message = "not enough memory";
    return false;
  }
  if (s.encoder->pix_fmt != s.input) {
    // Only the pixel layout changes, not the size, so nearest-point sampling loses nothing. When
    // the encoder takes the caller's layout there is no scaler, and send() copies the rows.
    s.scaler = sws_getContext(width, height, s.input, width, height, s.encoder->pix_fmt, SWS_POINT, nullptr, nullptr,
                              nullptr);
    if (!s.scaler) {
      message = "not enough memory";
      return false;
    }
  }
  return true;
}

// Borrows the rows for this call only; send() copies or converts them before it returns.
bool Writer::Addframe(const uint8_t* gray, size_t rowBytes, std::string& message) {
  if (!s_ || !s_->headerWritten) return false;
  if (s_->input != AV_PIX_FMT_GRAY8) {
    message = "a grey frame for a colour movie";
    return false;
  }
  s_->rows = gray;
  s_->rowBytes = rowBytes;
  return send(message);
}

bool Writer::Addcolorframe(const uint32_t* rgb, size_t rowPixels, std::string& message) {
  if (!s_ || !s_->headerWritten) return false;
  if (s_->input != AV_PIX_FMT_BGR0) {
    message = "a colour frame for a grey movie";
    return false;
  }
  s_->rows = reinterpret_cast<const uint8_t*>(rgb);
  s_->rowBytes = rowPixels * 4;
  return send(message);
}

bool Writer::send(std::string& message) {
  State& s = *s_;
  // The encoder may still hold the last frame's buffer. Writing into it would alter a picture not
  // yet coded, so the frame gets a buffer of its own in that case.
  if (av_frame_make_writable(s.frame) < 0) {
    message = "not enough memory";
    return false;
  }
  if (s.scaler) {
    const uint8_t* src[4] = {s.rows, nullptr, nullptr, nullptr};
    const int strides[4] = {int(s.rowBytes), 0, 0, 0};
    sws_scale(s.scaler, src, strides, 0, s.height, s.frame->data, s.frame->linesize);
  } else {
    // Rows are copied one by one, because the frame's rows may be padded and the caller's spaced
    // differently. A row 640 wide is 640 bytes grey or 2560 in colour.
    const size_t bytes = size_t(s.width) * (s.input == AV_PIX_FMT_BGR0 ? 4 : 1);
    for (int y = 0; y < s.height; ++y)
      std::memcpy(s.frame->data[0] + ptrdiff_t(y) * s.frame->linesize[0], s.rows + ptrdiff_t(y) * ptrdiff_t(s.rowBytes),
                  bytes);
  }
  s.frame->pts = s.next++;
  // With a fixed quantiser the coder takes each frame's own quality, not the context's.
  if (s.encoder->flags & AV_CODEC_FLAG_QSCALE) s.frame->quality = s.encoder->global_quality;
  // Each send ends with drain(), so the encoder has no packets waiting that would make it refuse
  // this frame.
  const int r = avcodec_send_frame(s.encoder, s.frame);
  if (r < 0) {
    message = "the frames cannot be compressed (" + averror(r) + ")";
    return false;
  }
  return s.drain(message);
}

// Ends the movie after the last frame. The null frame makes the encoder give up what it held back,
// and those packets must be written before the trailer, which completes the file.
bool Writer::Finish(std::string& message) {
  if (!s_ || !s_->headerWritten) return false;
  State& s = *s_;
  avcodec_send_frame(s.encoder, nullptr);
  if (!s.drain(message)) return false;
  const int err = av_write_trailer(s.format);
  // Pushes the buffered bytes out to the descriptor, so that a full disk shows in io->error before
  // success is answered.
  avio_flush(s.io);
  if (err < 0 || s.io->error < 0) {
    message = "the movie file cannot be written (" + averror(err < 0 ? err : s.io->error) + ")";
    return false;
  }
  return true;
}

}  // namespace moviesav

namespace {

using moviesav::Reader;
using moviesav::Writer;

// Filled by position, so the order must follow the fields of movies::Ops, with the version first
// for the loading side to compare. The void pointers are unchecked: one made by the Reader entry
// may go only to Reader entries, and likewise for Writer.
const movies::Ops ops = {
    movies::kOpsVersion,
    [] { return static_cast<void*>(new Reader); },
    [](void* r) { delete static_cast<Reader*>(r); },
    [](void* r, const std::string& path, std::string& m) { return static_cast<Reader*>(r)->Openfile(path, m); },
    [](void* r, const void* b, size_t n, std::string& m) { return static_cast<Reader*>(r)->Openbytes(b, n, m); },
    [](void* r, movies::Readerinfo& i) {
      const Reader* x = static_cast<Reader*>(r);
      i = {x->Width(), x->Height(), x->Rate(), x->Novideo()};
    },
    [](void* r, uint8_t* d, size_t rb, std::string& m) { return static_cast<Reader*>(r)->Nextframe(d, rb, m); },
    [](void* r, uint32_t* d, size_t rp, std::string& m) { return static_cast<Reader*>(r)->Nextcolorframe(d, rp, m); },
    [](void* r) { return static_cast<Reader*>(r)->Endedearly(); },
    [] { return static_cast<void*>(new Writer); },
    [](void* w) { delete static_cast<Writer*>(w); },
    [](void* w, int fd, const std::string& c, int wd, int ht, const movies::Writeoptions& o, std::string& m) {
      return static_cast<Writer*>(w)->Begin(fd, c, wd, ht, o, m);
    },
    [](void* w, const uint8_t* g, size_t rb, std::string& m) { return static_cast<Writer*>(w)->Addframe(g, rb, m); },
    [](void* w, const uint32_t* c, size_t rp, std::string& m) {
      return static_cast<Writer*>(w)->Addcolorframe(c, rp, m);
    },
    [](void* w, std::string& m) { return static_cast<Writer*>(w)->Finish(m); },
};

}  // namespace

// The C name is not mangled, so it can be looked up with dlsym, and the visibility attribute keeps
// it exported even when the library hides its symbols by default. The table is static and stays
// valid as long as the library is loaded.
extern "C" __attribute__((visibility("default"))) const movies::Ops* orvane_movie_ops() { return &ops; }
