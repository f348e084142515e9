/*
 * Links the particles of successive video frames into numbered cell tracks and turns the tracks
 * into velocities and arrest times. For each frame in turn, trackframe stores positions first,
 * then velocities closes short gaps, records displacements along the flow and returns the text
 * line. The position and velocity tables are indexed by frame and cell from 1, column 0 meaning
 * unseen. Arresttimetable runs last and reads only the finished velocities.
 */
#include "microcirculation/lymphocytes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/numbers.h"

namespace {

std::string rightAligned(long v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*ld", width, v);
  return buf;
}

}  // namespace

double Matchdistance(double px, double py, double qx, double qy) {
  const double dx = px - qx, dy = py - qy;
  // The match is lopsided: with the callers' limit of 400, a particle may lie up to 5 pixels right
  // of the cell but almost 20 to its left, or almost 10 rows away.
  if (dx < -5) return 9999;
  return dx * dx + 4 * dy * dy;
}

void Removeclusters(std::vector<Cellcentre>& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    SInt32 close = 0;
    for (size_t j = 0; j < p.size(); ++j) {
      if (j == i) continue;
      const double dx = p[i].x - p[j].x, dy = p[i].y - p[j].y;
      if (dx * dx + dy * dy < 200) ++close;
    }
    // The entry stays in place, so particle numbers don't shift. With x at 10, 15 and 20 in one
    // row, the first has two neighbours and goes to 0; the second then has only one and stays.
    if (close > 1) p[i].x = 0;
  }
}

void Lymphtracks::reset(SInt32 flowdirection) {
  direction_ = flowdirection;
  numcells_ = prevparticles_ = numparticles_ = 0;
  pos_.assign(1, {});
  vel_.assign(1, {});
  candidates_.clear();
}

Cellposition Lymphtracks::position(SInt32 f, SInt32 k) const {
  // Rows differ in length, so a cell that started later or a frame not reached reads as unseen
  // instead of running past the table.
  if (f < 1 || k < 1 || size_t(f) >= pos_.size() || size_t(k) >= pos_[size_t(f)].size()) return {};
  return pos_[size_t(f)][size_t(k)];
}

SInt16 Lymphtracks::velocity(SInt32 f, SInt32 k) const {
  if (f < 1 || k < 1 || size_t(f) >= vel_.size() || size_t(k) >= vel_[size_t(f)].size()) return kNovelocity;
  return vel_[size_t(f)][size_t(k)];
}

// The tables grow with the frames and cells of the run instead of holding
// 9999 x 9999 entries from the start.
Cellposition& Lymphtracks::at(SInt32 f, SInt32 k) {
  if (size_t(f) >= pos_.size()) pos_.resize(size_t(f) + 1);
  auto& row = pos_[size_t(f)];
  if (size_t(k) >= row.size()) row.resize(size_t(k) + 1);
  return row[size_t(k)];
}

void Lymphtracks::setvel(SInt32 f, SInt32 k, SInt16 v) {
  if (size_t(f) >= vel_.size()) vel_.resize(size_t(f) + 1);
  auto& row = vel_[size_t(f)];
  // Cells skipped over by the growth must read as having no velocity, since 0 would count as rest.
  if (size_t(k) >= row.size()) row.resize(size_t(k) + 1, kNovelocity);
  row[size_t(k)] = v;
}

Cellposition Lymphtracks::lastposition(SInt32 k, SInt32 f) const {
  Cellposition p;
  // Looks back at most three frames, so a cell seen in frame 10 can still be picked up in 13 but
  // not in 14.
  for (SInt32 c = 1; c <= 3 && c < f && p.col == 0; ++c) p = position(f - c, k);
  return p;
}

void Lymphtracks::trackframe(SInt32 f, std::vector<Cellcentre> particles) {
  if (f < 1 || f > kMaxlfaframes) return;
  if (particles.size() > size_t(kMaxlfaparticles)) particles.resize(size_t(kMaxlfaparticles));
  Removeclusters(particles);
  const SInt32 n = SInt32(particles.size());
  numparticles_ = n;
  at(f, 0);  // the frame exists even with no cell
  // Maps particle number to cell number, both from 1; 0 marks a particle no cell has taken.
  std::vector<SInt32> cellof(size_t(n) + 1, 0);
  const auto rounded = [&](SInt32 p) {
    return Cellposition{Roundaway16(particles[size_t(p - 1)].y), Roundaway16(particles[size_t(p - 1)].x)};
  };
  if (f == 1) {
    numcells_ = std::min(n, kMaxlfacells);
    for (SInt32 p = 1; p <= numcells_; ++p) {
      at(1, p) = rounded(p);
      cellof[size_t(p)] = p;
    }
  } else {
    // With more particles than in the frame before, each cell picks its nearest particle;
    // otherwise each particle picks its nearest cell. Picks are not exclusive: a later one
    // overwrites the earlier entry.
    if (n > prevparticles_) {
      for (SInt32 k = 1; k <= numcells_; ++k) {
        const Cellposition P = lastposition(k, f);
        double best = 400;
        SInt32 chosen = 0;
        for (SInt32 p = 1; p <= n; ++p) {
          const double d = Matchdistance(P.col, P.row, particles[size_t(p - 1)].x, particles[size_t(p - 1)].y);
          if (d < best) best = d, chosen = p;
        }
        if (chosen) {
          cellof[size_t(chosen)] = k;
          at(f, k) = rounded(chosen);
        } else {
          at(f, k) = {};
        }
      }
    } else {
      for (SInt32 p = 1; p <= n; ++p) {
        double best = 400;
        SInt32 chosen = 0;
        for (SInt32 k = 1; k <= numcells_; ++k) {
          const Cellposition P = lastposition(k, f);
          const double d = Matchdistance(P.col, P.row, particles[size_t(p - 1)].x, particles[size_t(p - 1)].y);
          if (d < best) best = d, chosen = k;
        }
        if (chosen) {
          cellof[size_t(p)] = chosen;
          at(f, chosen) = rounded(p);
        }
      }
    }
    // New cells from the particles no cell took, near one left over from the frame before.
    for (SInt32 p = 1; p <= n; ++p) {
      if (cellof[size_t(p)] != 0) continue;
      double best = 400;
      SInt32 chosen = 0;
      for (size_t j = 0; j < candidates_.size(); ++j) {
        const double d = Matchdistance(candidates_[j].col, candidates_[j].row, particles[size_t(p - 1)].x,
                                       particles[size_t(p - 1)].y);
        if (d < best) best = d, chosen = SInt32(j) + 1;
      }
      if (!chosen) continue;
      numcells_ = std::clamp(numcells_ + 1, 1, kMaxlfacells);
      // Writing the candidate into the previous frame gives the new cell two positions, so its
      // first velocity is available at once: 300 then 303 gives 3 with flow to the right.
      at(f - 1, numcells_) = candidates_[size_t(chosen - 1)];
      at(f, numcells_) = rounded(p);
      cellof[size_t(p)] = numcells_;
    }
  }
  // Candidates last one frame. Particles dropped as clusters have x = 0 and are kept out.
  candidates_.clear();
  if (f > 1)
    for (SInt32 p = 1; p <= n; ++p)
      if (cellof[size_t(p)] == 0 && particles[size_t(p - 1)].x > 0) candidates_.push_back(rounded(p));
  prevparticles_ = n;
}

void Lymphtracks::fillgaps(SInt32 f) {
  for (SInt32 k = 1; k <= numcells_; ++k)
    for (SInt32 g = 1; g <= 3 && g + 1 < f; ++g) {
      bool gap = true;
      for (SInt32 j = f - g; j <= f - 1 && gap; ++j) gap = position(j, k).col <= 0;
      const SInt32 xb = position(f - g - 1, k).col, xn = position(f, k).col;
      if (!gap || xb <= 0 || xn <= 0) continue;
      // Column 100 in frame 10 and 94 in frame 13 leave g = 2 and a step of 2, so frames 11 and 12
      // get 98 and 96.
      const double step = double(xb - xn) / (g + 1);
      for (SInt32 j = f - g; j <= f - 1; ++j) {
        at(j, k).col = Roundaway16(position(j - 1, k).col - step);
        setvel(j, k, Roundaway16(direction_ == 0 ? -step : step));
      }
    }
}

std::string Lymphtracks::velocities(SInt32 f) {
  if (f <= 1) return {};
  // Must come before the loop below, which measures from frame f - 1 and would find no position
  // there after a gap.
  fillgaps(f);
  std::string line = std::string("+") + rightAligned(f - 1, 4) + " ";
  for (SInt32 k = 1; k <= numcells_; ++k) {
    const SInt32 x0 = position(f - 1, k).col, x1 = position(f, k).col;
    const SInt16 v = (x0 > 0 && x1 > 0) ? SInt16(direction_ == 0 ? x1 - x0 : x0 - x1) : kNovelocity;
    setvel(f, k, v);
    if (k <= 127) line += (v < -2 || v > 998) ? ' ' : (v <= 1 ? '\xA5' : '|');
  }
  line += std::string(" ") + rightAligned(numparticles_, 3) + "/" + std::to_string(numcells_);
  return line;
}

std::vector<std::string> Arresttimetable(const Lymphtracks& t, SInt32 numframes, void (*progress)(SInt32)) {
  std::vector<std::string> out = {"+", "Number of cells = " + std::to_string(t.numcells()), "+", "+"};
  std::string head = "+Cutoff";
  for (SInt32 b = 0; b <= 15; ++b) head += rightAligned(b, 4);
  out.push_back(head);
  out.push_back("+" + std::string(70, '-'));
  const SInt32 cells = t.numcells();
  std::vector<SInt32> longest(size_t(cells) + 1, 0);
  for (SInt32 M = 1; M <= 50; ++M) {
    if (progress) progress(M);
    for (SInt32 k = 1; k <= cells; ++k) {
      SInt32 run = 0, best = 0;
      // Ends a run, keeping it only if it has at least M frames and beats the best so far.
      const auto close = [&] {
        if (run >= M && run > best) best = run;
        run = 0;
      };
      for (SInt32 f = 2; f <= numframes; ++f) {
        const SInt16 v = t.velocity(f, k);
        // kNovelocity falls outside this range, so an unseen frame ends the run as movement does.
        if (v >= -2 && v <= 2) ++run;
        else close();
      }
      // A run still open at the last frame would otherwise be lost.
      close();
      longest[size_t(k)] = best;
    }
    SInt32 bins[16] = {};
    for (SInt32 k = 1; k <= cells; ++k) {
      const SInt32 l = longest[size_t(k)];
      // Bin 0 takes cells without a long enough run; the others go by 25 frames a bin, so 30
      // frames land in bin 2 and 350 or more in bin 15.
      ++bins[l == 0 ? 0 : std::clamp(l / 25 + 1, 0, 15)];
    }
    char lead[32];
    std::snprintf(lead, sizeof lead, "+%4.2fs ", M / 25.0);
    std::string row = lead + rightAligned(bins[0], 4);
    // Bin b ends at 25b - 1 frames, so once M reaches 25b no run can fall in it and a dash
    // replaces the count; bin 1 shows one from M = 25.
    for (SInt32 b = 1; b <= 15; ++b) row += 25 * b <= M ? std::string("   -") : rightAligned(bins[b], 4);
    out.push_back(row);
  }
  return out;
}
