#include "catalogue/zip_central.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "lists/parallel_work.h"

namespace catalogue {

ChainStep centralHeaderAt(ByteSource& source, std::uint64_t at, std::uint64_t end, CentralHeader& header) {
  if (at + kZipCentralHeaderSize > end) return ChainStep::kEnd;
  auto fixed = source.view(at, kZipCentralHeaderSize);
  if (!fixed) return ChainStep::kIoError;
  if (fixed->size() < kZipCentralHeaderSize || !hasZipSignature(*fixed, 0, 1, 2)) return ChainStep::kEnd;
  const std::size_t n = le16(*fixed, 28), m = le16(*fixed, 30), k = le16(*fixed, 32);
  auto whole = source.view(at, kZipCentralHeaderSize + n + m);
  if (!whole) return ChainStep::kIoError;
  if (whole->size() < kZipCentralHeaderSize + n + m) return ChainStep::kEnd;  // the file ends inside the header
  header.bytes = *whole;
  header.nameLength = n;
  header.extraLength = m;
  header.next = at + kZipCentralHeaderSize + n + m + k;
  return ChainStep::kHeader;
}

namespace {

// Stretches a thread, so that the threads finish together though some
// stretches are slower (a busy core, longer names).
constexpr unsigned kStretchesPerThread = 2;
constexpr std::size_t kReadAhead = 64 * 1024;  // each thread's buffer
constexpr std::size_t kScanChunk = 4096;       // bytes looked through at a time for a signature
// How far past its cut a stretch's first header is looked for: beyond, the
// stretch is taken by the one before it (a damaged directory can be long
// without one).
constexpr std::uint64_t kLongestScan = 64 * 1024;

// The offset of the first central header signature in [from, to), or `to`.
std::uint64_t nextSignature(ByteSource& source, std::uint64_t from, std::uint64_t to) {
  constexpr std::size_t kSignature = 4;
  for (std::uint64_t at = from; at < to;) {
    auto v = source.view(at, kScanChunk + kSignature - 1);
    if (!v || v->size() < kSignature) return to;
    // A signature that starts in this chunk is seen whole; the next chunk
    // starts where no signature could start in this one.
    const auto starts = static_cast<std::size_t>(std::min<std::uint64_t>(v->size() - (kSignature - 1), to - at));
    const std::uint8_t* bytes = v->data();
    for (const std::uint8_t* p = bytes; p < bytes + starts;) {
      p = static_cast<const std::uint8_t*>(std::memchr(p, 'P', static_cast<std::size_t>(bytes + starts - p)));
      if (p == nullptr) break;
      if (hasZipSignature(*v, static_cast<std::size_t>(p - bytes), 1, 2))
        return at + static_cast<std::uint64_t>(p - bytes);
      ++p;
    }
    at += starts;
  }
  return to;
}

// Whether a header seems to start at `at`: its fields hold together, and
// after it comes the directory's end or another header's signature.
bool seemsHeader(ByteSource& source, std::uint64_t at, std::uint64_t end) {
  CentralHeader h;
  if (centralHeaderAt(source, at, end, h) != ChainStep::kHeader || h.next > end) return false;
  if (h.next == end) return true;
  auto next = source.view(h.next, 4);
  return next && hasZipSignature(*next, 0, 1, 2);
}

// The first place in [from, to) where a header seems to start; `to` when
// there is none.
std::uint64_t seemingHeader(ByteSource& source, std::uint64_t from, std::uint64_t to, std::uint64_t end) {
  for (std::uint64_t at = from; at < to;) {
    const std::uint64_t signature = nextSignature(source, at, to);
    if (signature == to || seemsHeader(source, signature, end)) return signature;
    at = signature + 1;
  }
  return to;
}

// Where the walk of one stretch went.
struct Walk {
  std::uint64_t from = 0;  // its first header
  std::uint64_t stop = 0;  // the first header at or past its bound, or where the chain ended
  std::size_t count = 0;   // headers before `stop`
  bool ended = false;      // the chain ended before the bound
  int error = 0;           // errno of a failed read
};

// Walks the chain from walk.from while its headers start before `bound`,
// letting `stretch` look at the members it wants to.
void walkStretch(const ByteSource& file, std::uint64_t bound, std::uint64_t end, MemberStretch& stretch,
                 CentralMemberReader read, Walk& walk) {
  ByteSource source = file.share();
  source.setReadAhead(kReadAhead);
  Member member;
  ZipExtraFacts facts;
  CentralHeader h;
  walk.count = 0;
  walk.ended = false;
  walk.error = 0;
  std::uint64_t at = walk.from;
  while (at < bound) {
    const ChainStep step = centralHeaderAt(source, at, end, h);
    if (step != ChainStep::kHeader) {
      walk.ended = true;
      if (step == ChainStep::kIoError) walk.error = source.error();
      break;
    }
    ++walk.count;
    if (stretch.wantsLook(h.storedName())) {
      read(h, member, facts);
      stretch.look(member);
    }
    at = h.next;
  }
  walk.stop = at;
}

// How putting a stretch's members went.
enum class Put { kDone, kChanged, kIoError };

// Puts the members of the stretch that `walk` found.
Put putStretch(const ByteSource& file, std::uint64_t end, MemberStretch& stretch, CentralMemberReader read,
               const Walk& walk, int& error) {
  ByteSource source = file.share();
  source.setReadAhead(kReadAhead);
  Member member;
  ZipExtraFacts facts;
  CentralHeader h;
  std::uint64_t at = walk.from;
  for (std::size_t i = 0; i < walk.count; ++i) {
    const ChainStep step = centralHeaderAt(source, at, end, h);
    if (step == ChainStep::kIoError) {
      error = source.error();
      return Put::kIoError;
    }
    if (step == ChainStep::kEnd) return Put::kChanged;
    read(h, member, facts);
    stretch.put(member);
    at = h.next;
  }
  return at == walk.stop ? Put::kDone : Put::kChanged;
}

}  // namespace

std::optional<Catalogue> readCentralStretches(ByteSource& source, std::uint64_t start, std::uint64_t end,
                                              std::size_t expected, MemberSink& sink, CentralMemberReader read,
                                              std::uint64_t leastStretch) {
  const unsigned threads = sink.threads(expected);
  const std::uint64_t bytes = end > start ? end - start : 0;
  const auto parts = static_cast<std::size_t>(std::min<std::uint64_t>(
      std::uint64_t{threads} * kStretchesPerThread, bytes / std::max<std::uint64_t>(leastStretch, 1)));
  if (threads < 2 || parts < 2) return std::nullopt;

  // Where each stretch seems to start, from the last: one that finds no
  // header before the next one's start is empty.
  std::vector<std::uint64_t> bound(parts + 1);
  bound[0] = start;
  bound[parts] = end;
  for (std::size_t t = parts - 1; t > 0; --t) {
    const std::uint64_t cut = start + bytes / parts * t, limit = std::min(bound[t + 1], cut + kLongestScan);
    const std::uint64_t found = seemingHeader(source, cut, limit, end);
    bound[t] = found < limit ? found : bound[t + 1];
  }

  std::vector<std::unique_ptr<MemberStretch>> stretches(parts);
  std::vector<Walk> walks(parts);
  for (std::size_t t = 0; t < parts; ++t) {
    stretches[t] = sink.stretch();
    if (!stretches[t]) return std::nullopt;
    walks[t].from = bound[t];
  }
  lists::runParallel(parts, threads,
                     [&](std::size_t t) { walkStretch(source, bound[t + 1], end, *stretches[t], read, walks[t]); });

  // Each stretch starts where the one before it stopped, by induction from
  // the directory's start; one that started elsewhere is walked again from
  // there. The chain ends in the first stretch where it ends.
  std::size_t used = parts;
  std::vector<std::size_t> counts;
  std::uint64_t at = start;
  for (std::size_t t = 0; t < parts; ++t) {
    Walk& walk = walks[t];
    if (walk.from != at) {
      stretches[t] = sink.stretch();
      if (!stretches[t]) return std::nullopt;  // nothing is put yet
      walk.from = at;
      walkStretch(source, std::max(at, bound[t + 1]), end, *stretches[t], read, walk);
    }
    if (walk.error != 0) return readFailure(walk.error);
    counts.push_back(walk.count);
    at = walk.stop;
    if (walk.ended) {
      used = t + 1;
      break;
    }
  }
  stretches.resize(used);
  sink.place(stretches, counts);

  std::vector<Put> puts(used, Put::kDone);
  std::vector<int> errors(used, 0);
  lists::runParallel(used, threads, [&](std::size_t t) {
    puts[t] = putStretch(source, end, *stretches[t], read, walks[t], errors[t]);
  });
  for (std::size_t t = 0; t < used; ++t) {
    if (puts[t] == Put::kDone) continue;
    sink.drop();
    if (puts[t] == Put::kIoError) return readFailure(errors[t]);
    return std::nullopt;
  }
  sink.join(stretches);
  Catalogue result;
  result.status = ReadStatus::kOk;
  for (const std::size_t c : counts) result.count += c;
  return result;
}

}  // namespace catalogue
