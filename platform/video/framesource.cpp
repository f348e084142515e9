/*
 * Serves video frames at the size a caller asks for, either drawn from a frame number or taken
 * from a V4L2 camera. One file-wide State holds the open source, its user count and its frame
 * count. Opensource fills it, the two grab calls go through grabinto, and Closesource releases the
 * device once the count reaches zero. A camera frame is waited for, converted into grey and colour
 * planes together, then sampled at the nearest pixel. State has no lock, so calls must not
 * overlap.
 */
#include "platform/video/framesource.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace video {

namespace {

// 5 x 7 digits for the frame counter, one row a byte, bit 4 leftmost.
constexpr uint8_t kDigits[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}};

// A signal can end an ioctl early with EINTR; repeating the request keeps that from counting as a
// device failure.
int xioctl(int fd, unsigned long request, void* arg) {
  int r;
  do r = ioctl(fd, request, arg);
  while (r < 0 && errno == EINTR);
  return r;
}

struct Camera {
  int fd = -1;
  int width = 0;
  int height = 0;
  uint32_t format = 0;  // V4L2_PIX_FMT_GREY or _YUYV
  uint32_t bytesPerLine = 0;
  bool streaming = false;
  // Address and length of each mapped driver buffer, at the position of its V4L2 index, so a
  // dequeued index finds its memory directly.
  std::vector<std::pair<void*, size_t>> buffers;
  // Holds one frame for read(); it stays empty when streaming works.
  std::vector<uint8_t> readBuffer;
  std::vector<uint8_t> grey;  // the last frame, width x height
  std::vector<uint32_t> rgb;  // the same in colour
};

struct State {
  Sourcekind open = Sourcekind::None;
  int32_t device = 0;
  // Successful opens not yet closed. A failed open sets it to 0, because the earlier source is
  // already closed by then.
  int users = 0;
  Camera camera;
  // Doubles as the number of the next test pattern frame.
  uint32_t frames = 0;
};
State state;

// Also takes a half-opened camera. Streaming stops before the buffers are unmapped, and the final
// reset puts fd back to -1, so a second call returns at once.
void closecamera(Camera& c) {
  if (c.fd < 0) return;
  if (c.streaming) {
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    xioctl(c.fd, VIDIOC_STREAMOFF, &type);
  }
  for (auto& b : c.buffers) munmap(b.first, b.second);
  ::close(c.fd);
  c = Camera{};
}

bool opencamera(Camera& c, std::string& message) {
  const std::string path = "/dev/video" + std::to_string(Cameradevice);
  // With O_NONBLOCK, dequeuing and reading never wait by themselves; waitframe does the waiting,
  // with a time limit.
  c.fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (c.fd < 0) {
    message = "No camera at " + path + " (" + std::strerror(errno) + ").";
    return false;
  }
  v4l2_capability cap{};
  if (xioctl(c.fd, VIDIOC_QUERYCAP, &cap) < 0 || !(cap.capabilities & V4L2_CAP_VIDEO_CAPTURE)) {
    message = path + " is not a video camera.";
    closecamera(c);
    return false;
  }
  v4l2_format fmt{};
  fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  bool set = false;
  // Grey is tried first because it needs no conversion. A driver may accept the call yet
  // substitute its own format or size, so the returned format is compared and the request fields
  // are filled in again on each pass.
  for (uint32_t want : {uint32_t(V4L2_PIX_FMT_GREY), uint32_t(V4L2_PIX_FMT_YUYV)}) {
    fmt.fmt.pix.width = kTestpatternWidth;
    fmt.fmt.pix.height = kTestpatternHeight;
    fmt.fmt.pix.pixelformat = want;
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    if (xioctl(c.fd, VIDIOC_S_FMT, &fmt) == 0 && fmt.fmt.pix.pixelformat == want) {
      set = true;
      break;
    }
  }
  // Lines may be padded but not shorter than their pixels: 640 YUYV pixels need at least 1280
  // bytes. takeframe steps by bytesPerLine and relies on this.
  const uint32_t minLine = fmt.fmt.pix.pixelformat == V4L2_PIX_FMT_YUYV ? fmt.fmt.pix.width * 2 : fmt.fmt.pix.width;
  if (!set || fmt.fmt.pix.width == 0 || fmt.fmt.pix.height == 0 || fmt.fmt.pix.width > 8192 ||
      fmt.fmt.pix.height > 8192 || fmt.fmt.pix.bytesperline < minLine) {
    message = path + " gives neither grey nor YUYV frames.";
    closecamera(c);
    return false;
  }
  c.width = int(fmt.fmt.pix.width);
  c.height = int(fmt.fmt.pix.height);
  c.format = fmt.fmt.pix.pixelformat;
  c.bytesPerLine = fmt.fmt.pix.bytesperline;
  c.grey.assign(size_t(c.width) * size_t(c.height), 0);
  c.rgb.assign(size_t(c.width) * size_t(c.height), 0);
  const size_t frameBytes = size_t(c.bytesPerLine) * size_t(c.height);
  if (cap.capabilities & V4L2_CAP_STREAMING) {
    v4l2_requestbuffers req{};
    req.count = 4;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (xioctl(c.fd, VIDIOC_REQBUFS, &req) == 0 && req.count >= 1) {
      bool ok = true;
      for (uint32_t i = 0; i < req.count && ok; ++i) {
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        b.index = i;
        // A buffer too small for a whole frame makes streaming fail here, and the read() path
        // below is tried instead.
        ok = xioctl(c.fd, VIDIOC_QUERYBUF, &b) == 0 && b.length >= frameBytes;
        if (!ok) break;
        void* m = mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, c.fd, b.m.offset);
        ok = m != MAP_FAILED;
        if (ok) c.buffers.emplace_back(m, size_t(b.length));
        // Each buffer is queued before streaming starts, so the driver has somewhere to put the
        // first frames.
        ok = ok && xioctl(c.fd, VIDIOC_QBUF, &b) == 0;
      }
      v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      if (ok && xioctl(c.fd, VIDIOC_STREAMON, &type) == 0) {
        c.streaming = true;
        return true;
      }
    }
    for (auto& b : c.buffers) munmap(b.first, b.second);
    c.buffers.clear();
  }
  if (cap.capabilities & V4L2_CAP_READWRITE) {
    c.readBuffer.assign(frameBytes, 0);
    return true;
  }
  message = path + " offers no way to read its frames.";
  closecamera(c);
  return false;
}

bool waitframe(int fd) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(fd, &set);
  // Linux select writes the remaining time back into tv, so a retry after a signal waits only for
  // the rest of the two seconds.
  timeval tv{2, 0};
  int r;
  do r = select(fd + 1, &set, nullptr, nullptr, &tv);
  while (r < 0 && errno == EINTR);
  return r > 0;
}

uint8_t clampbyte(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// The camera's bytes of one frame into c.grey and c.rgb.
void takeframe(Camera& c, const uint8_t* bytes, size_t size) {
  for (int y = 0; y < c.height; ++y) {
    const size_t at = size_t(y) * c.bytesPerLine;
    uint8_t* out = c.grey.data() + size_t(y) * size_t(c.width);
    uint32_t* col = c.rgb.data() + size_t(y) * size_t(c.width);
    if (c.format == V4L2_PIX_FMT_GREY) {
      // When the data ends early, the rows from here down keep what the previous frame left in
      // both planes.
      if (at + size_t(c.width) > size) return;
      std::memcpy(out, bytes + at, size_t(c.width));
      for (int x = 0; x < c.width; ++x) col[x] = uint32_t(out[x]) * 0x010101u;
    } else {
      if (at + size_t(c.width) * 2 > size) return;
      // YUYV: Y0 U Y1 V for each pair of pixels; BT.601 studio range.
      for (int x = 0; x < c.width; ++x) {
        // Both pixels of a pair share one U and V. For x = 5 the pair starts at byte 8 of the
        // line, so U is byte 9, V is byte 11 and the pixel's own Y is byte 10.
        const uint8_t* pair = bytes + at + size_t(x & ~1) * 2;
        const int yy = bytes[at + size_t(x) * 2];
        out[x] = uint8_t(yy);
        // Fixed point scaled by 256, with 128 added to round. With neutral chroma, Y 16 gives 0
        // and Y 235 gives (298 * 219 + 128) >> 8 = 255; values outside that range are clamped.
        const int cy = 298 * (yy - 16), u = pair[1] - 128, v = pair[3] - 128;
        const uint8_t r = clampbyte((cy + 409 * v + 128) >> 8);
        const uint8_t g = clampbyte((cy - 100 * u - 208 * v + 128) >> 8);
        const uint8_t b = clampbyte((cy + 516 * u + 128) >> 8);
        col[x] = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
      }
    }
  }
}

bool grabcamera(Camera& c) {
  if (!waitframe(c.fd)) return false;
  if (c.streaming) {
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    if (xioctl(c.fd, VIDIOC_DQBUF, &b) < 0 || b.index >= c.buffers.size()) return false;
    takeframe(c, static_cast<const uint8_t*>(c.buffers[b.index].first),
              std::min<size_t>(b.bytesused, c.buffers[b.index].second));
    // Requeued only after takeframe has copied the pixels, since the driver may overwrite the
    // buffer from then on.
    return xioctl(c.fd, VIDIOC_QBUF, &b) == 0;
  }
  const ssize_t n = ::read(c.fd, c.readBuffer.data(), c.readBuffer.size());
  if (n <= 0) return false;
  takeframe(c, c.readBuffer.data(), size_t(n));
  return true;
}

// Diagonal bars drifting 4 pixels a frame over a vertical ramp; pixel(bar,
// ramp) gives the pixel of a bar or of the ground at the ramp's height.
template <class Pixel, class Shade>
void drawbars(uint32_t n, Pixel* dst, size_t rowStride, int width, int height, Shade pixel) {
  // The pattern repeats every 16 frames. Wrapping of n * 4 does no harm, because 64 divides 2 to
  // the 32nd.
  const int shift = int((n * 4u) % 64u);
  for (int y = 0; y < height; ++y) {
    Pixel* row = dst + size_t(y) * rowStride;
    // Runs from 0 on the top row to 128 on the bottom one; a single-row frame takes 0 instead of
    // dividing by zero.
    const int ramp = height > 1 ? y * 128 / (height - 1) : 0;
    for (int x = 0; x < width; ++x) {
      const bool bar = ((x + y + shift) & 63) < 24;
      row[x] = pixel(bar, ramp);
    }
  }
}

// The next frame of the open source at the size asked for: the test
// pattern drawn, or the camera's frame (plane) at the nearest pixel.
template <class Pixel, class Pattern>
bool grabinto(Pixel* dst, size_t rowStride, int width, int height, Pattern pattern,
              const std::vector<Pixel> Camera::*plane) {
  if (width <= 0 || height <= 0 || rowStride < size_t(width)) return false;
  if (state.open == Sourcekind::Testpattern) {
    // The count is passed before it is raised, so the first grab after opening draws frame 0.
    pattern(state.frames++, dst, rowStride, width, height);
    return true;
  }
  if (state.open != Sourcekind::Camera) return false;
  Camera& c = state.camera;
  if (!grabcamera(c)) return false;
  ++state.frames;
  const std::vector<Pixel>& frame = c.*plane;
  for (int y = 0; y < height; ++y) {
    // Scaling 480 camera rows to 240 takes row 20 for y = 10. As y stays below height, the result
    // stays below c.height.
    const Pixel* src = frame.data() + size_t(int64_t(y) * c.height / height) * size_t(c.width);
    Pixel* out = dst + size_t(y) * rowStride;
    for (int x = 0; x < width; ++x) out[x] = src[int64_t(x) * c.width / width];
  }
  return true;
}

}  // namespace

void Testpatternframe(uint32_t n, uint8_t* dst, size_t rowBytes, int width, int height) {
  drawbars(n, dst, rowBytes, width, height, [](bool bar, int ramp) { return uint8_t(bar ? 64 + ramp : 32 + ramp / 4); });
  // The frame number, white digits 3 pixels to a dot, at (8, 8).
  char text[12];
  // A 32-bit number has at most ten digits, so it fits text with its terminator.
  const int len = std::snprintf(text, sizeof text, "%u", n);
  constexpr int kDot = 3;
  for (int i = 0; i < len; ++i) {
    const uint8_t* glyph = kDigits[text[i] - '0'];
    for (int gy = 0; gy < 7; ++gy)
      for (int gx = 0; gx < 5; ++gx) {
        if (!(glyph[gy] & (0x10 >> gx))) continue;
        for (int dy = 0; dy < kDot; ++dy)
          for (int dx = 0; dx < kDot; ++dx) {
            // A digit takes six dots, five drawn and one blank, so digits start 18 pixels apart: x
            // = 8, then 26. Dots outside a small frame are dropped.
            const int x = 8 + (i * 6 + gx) * kDot + dx, y = 8 + gy * kDot + dy;
            if (x < width && y < height) dst[size_t(y) * rowBytes + size_t(x)] = 255;
          }
      }
  }
}

void Testpatterncolorframe(uint32_t n, uint32_t* dst, size_t rowPixels, int width, int height) {
  drawbars(n, dst, rowPixels, width, height, [](bool bar, int ramp) {
    const uint32_t r = bar ? uint32_t(127 + ramp) : uint32_t(16 + ramp / 4);
    const uint32_t g = bar ? uint32_t(64 + ramp / 2) : uint32_t(32 + ramp / 4);
    const uint32_t b = bar ? uint32_t(16) : uint32_t(96 + ramp);
    return (r << 16) | (g << 8) | b;
  });
  // The counter as in the grey frame: drawn there, copied where it is white.
  constexpr int kBox = 8 + 10 * 6 * 3;
  // Large enough for ten digits, 188 by 29 pixels, and cut to the frame so that the scratch image
  // never exceeds it.
  const int bw = std::min(width, kBox), bh = std::min(height, 8 + 7 * 3);
  if (bw <= 0 || bh <= 0) return;
  std::vector<uint8_t> grey(size_t(bw) * size_t(bh));
  Testpatternframe(n, grey.data(), size_t(bw), bw, bh);
  // Bars and ground in the grey frame reach at most 192, so 255 marks counter dots alone.
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x)
      if (grey[size_t(y) * size_t(bw) + size_t(x)] == 255) dst[size_t(y) * rowPixels + size_t(x)] = 0xFFFFFFu;
}

bool Cameraexists(int32_t device) {
  const std::string path = "/dev/video" + std::to_string(device);
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  v4l2_capability cap{};
  const bool ok = xioctl(fd, VIDIOC_QUERYCAP, &cap) == 0 && (cap.capabilities & V4L2_CAP_VIDEO_CAPTURE);
  ::close(fd);
  return ok;
}

bool Opensource(int& width, int& height, std::string& message) {
  const bool same = state.open != Sourcekind::None && state.open == Chosensource &&
                    (state.open != Sourcekind::Camera || state.device == Cameradevice);
  if (!same) {
    // The old source closes before the new one opens, but the user count is kept: if two users
    // hold the test pattern and a third opens the camera, all three share the camera with a count
    // of 3.
    closecamera(state.camera);
    state.open = Sourcekind::None;
    state.frames = 0;
    switch (Chosensource) {
      case Sourcekind::None: break;
      case Sourcekind::Testpattern: state.open = Sourcekind::Testpattern; break;
      case Sourcekind::Camera:
        if (!opencamera(state.camera, message)) {
          state.users = 0;
          return false;
        }
        state.open = Sourcekind::Camera;
        state.device = Cameradevice;
        break;
    }
    if (state.open == Sourcekind::None) {
      message = "No video source is chosen.";
      state.users = 0;
      return false;
    }
  }
  if (state.open == Sourcekind::Camera) {
    width = state.camera.width;
    height = state.camera.height;
  } else {
    width = kTestpatternWidth;
    height = kTestpatternHeight;
  }
  ++state.users;
  return true;
}

bool Sourceopen() { return state.open != Sourcekind::None; }

void Closesource() {
  // An extra close leaves the count at 0 instead of going negative, so later opens still balance.
  if (state.users > 0) --state.users;
  if (state.users > 0) return;
  closecamera(state.camera);
  state.open = Sourcekind::None;
  state.frames = 0;
}

bool Grabframe(uint8_t* dst, size_t rowBytes, int width, int height) {
  return grabinto(dst, rowBytes, width, height, Testpatternframe, &Camera::grey);
}

bool Grabcolorframe(uint32_t* dst, size_t rowPixels, int width, int height) {
  return grabinto(dst, rowPixels, width, height, Testpatterncolorframe, &Camera::rgb);
}

uint32_t Framesgrabbed() { return state.frames; }

}  // namespace video
