// The decoder from tables of {terminal, bytes, expected events}.
#include "host/ansi/decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using host::Event;
using host::EventType;
using host::Key;
using host::ansi::Decoder;
namespace mod = host::mod;

// Feeds terminal byte sequences to the decoder and compares the events that come out. Callers
// follow one pattern: feed bytes, call next() until it is empty, and if a wait is still pending,
// call expire() and drain again. The rows of kRows run twice, once whole and once byte by byte.
// The later tests cover what a table row cannot show: waits between reads, remembered replies,
// clearing, and noise.
constexpr std::uint8_t S = mod::kShift, A = mod::kAlt, C = mod::kCtrl;

Event key(Key k, std::uint8_t m = 0) { return host::keyEvent(k, m); }
Event chr(char32_t c, std::uint8_t m = 0) { return host::charEvent(c, m); }
Event of(EventType t) {
  Event e;
  e.type = t;
  return e;
}
// Row and column count from 0 while the terminal reports from 1 and puts the column first:
// "\x1b[<2;80;25M" is button 2 at row 24, column 79.
Event mouse(EventType t, int button, int row, int column, std::uint8_t m = 0) {
  Event e;
  e.type = t;
  e.button = button;
  e.row = row;
  e.column = column;
  e.modifiers = m;
  return e;
}
// The direction travels in the key field, as Key::Up or Key::Down, and no button is set.
Event wheel(Key direction, int row, int column, std::uint8_t m = 0) {
  Event e;
  e.type = EventType::Wheel;
  e.key = direction;
  e.row = row;
  e.column = column;
  e.modifiers = m;
  return e;
}
Event paste(std::string text) {
  Event e;
  e.type = EventType::Paste;
  e.text = std::move(text);
  return e;
}

// Everything the decoder gives for `bytes`, the Esc wait expiring at the end.
std::vector<Event> decode(std::string_view bytes) {
  // A new decoder for each call, so a half-read sequence or a held Alt cannot leak from one row
  // into the next.
  Decoder d;
  d.feed(bytes);
  std::vector<Event> out;
  while (auto e = d.next()) out.push_back(*e);
  // A negative timeout means nothing is held back. Otherwise the input ended inside something
  // unfinished, and expire() settles it: a lone ESC becomes the Esc key, while "\x1b[1;5" is
  // dropped. The events it releases still have to be fetched, hence the second drain.
  if (d.pendingTimeoutMs() >= 0) {
    d.expire();
    while (auto e = d.next()) out.push_back(*e);
  }
  return out;
}

// The terminal name only labels a failure; it never reaches the decoder, which must tell the
// dialects apart by the bytes alone.
struct Row {
  const char* terminal;
  std::string bytes;
  std::vector<Event> expected;
};

// Both TEST_P bodies hang on this one fixture, so a new row is tested whole and byte by byte.
class DecoderTable : public ::testing::TestWithParam<Row> {};

TEST_P(DecoderTable, Decodes) {
  const Row& row = GetParam();
  EXPECT_EQ(decode(row.bytes), row.expected) << row.terminal;
}

// In CSI sequences the modifier parameter is one more than a bit sum of Shift 1, Alt 2 and Ctrl 4,
// so "1;5" is Ctrl. SGR mouse codes add 4, 8 and 16 for the same keys and 64 for the wheel: 93 =
// 64 + 16 + 8 + 4 + 1 is a notch down with all three. The x10 form adds 32 to each byte and counts
// positions from 1, so '$' (36) is column 3. An empty event list means the bytes must be swallowed
// without a trace.
const std::vector<Row> kRows = {
    // Plain bytes.
    {"any", "a", {chr('a')}},
    {"any", "Q", {chr('Q')}},
    {"any", "\r", {key(Key::Enter)}},
    {"any", "\t", {key(Key::Tab)}},
    {"xterm", "\x7f", {key(Key::Backspace)}},
    {"vt220 ^H", "\x08", {key(Key::Backspace)}},
    {"any", "\x01", {chr('a', C)}},
    {"any", "\x03", {of(EventType::Interrupt)}},
    {"any", "\x1a", {of(EventType::Suspend)}},
    {"any", "\x1b\x1a", {chr('z', C | A)}},  // Alt with Ctrl-Z is a key
    {"any", "\xc3\xa9", {chr(U'é')}},
    {"any", "\xe2\x82\xac", {chr(U'€')}},
    {"any", "\x1b", {key(Key::Esc)}},
    // Cursor keys: CSI (normal mode) and SS3 (application mode, tmux, screen).
    {"xterm", "\x1b[A", {key(Key::Up)}},
    {"xterm", "\x1b[B", {key(Key::Down)}},
    {"xterm", "\x1b[C", {key(Key::Right)}},
    {"xterm", "\x1b[D", {key(Key::Left)}},
    {"xterm app", "\x1bOA", {key(Key::Up)}},
    {"xterm app", "\x1bOD", {key(Key::Left)}},
    {"xterm", "\x1b[1;5D", {key(Key::Left, C)}},
    {"xterm", "\x1b[1;2B", {key(Key::Down, S)}},
    {"xterm", "\x1b[1;3A", {key(Key::Up, A)}},
    {"old xterm", "\x1bO5C", {key(Key::Right, C)}},
    {"rxvt", "\x1bOd", {key(Key::Left, C)}},
    {"rxvt", "\x1bOa", {key(Key::Up, C)}},
    {"rxvt", "\x1b[c", {key(Key::Right, S)}},
    {"rxvt", "\x1b[a", {key(Key::Up, S)}},
    {"unknown final", "\x1b[1;2x", {}},
    {"modifyOtherKeys", "\x1b[27;5;9~", {key(Key::Tab, C)}},
    {"modifyOtherKeys", "\x1b[27;3;97~", {chr('a', A)}},
    {"modifyOtherKeys", "\x1b[27;5;99~", {of(EventType::Interrupt)}},
    {"rxvt alt", "\x1b\x1b[A", {key(Key::Up, A)}},
    // Home and End in every dialect.
    {"xterm", "\x1b[H", {key(Key::Home)}},
    {"xterm", "\x1b[F", {key(Key::End)}},
    {"xterm app", "\x1bOH", {key(Key::Home)}},
    {"xterm app", "\x1bOF", {key(Key::End)}},
    {"linux/vt220/tmux/screen", "\x1b[1~", {key(Key::Home)}},
    {"linux/vt220/tmux/screen", "\x1b[4~", {key(Key::End)}},
    {"rxvt", "\x1b[7~", {key(Key::Home)}},
    {"rxvt", "\x1b[8~", {key(Key::End)}},
    {"xterm", "\x1b[1;5H", {key(Key::Home, C)}},
    // Editing keys.
    {"vt220", "\x1b[2~", {key(Key::Insert)}},
    {"vt220", "\x1b[3~", {key(Key::Delete)}},
    {"vt220", "\x1b[5~", {key(Key::PageUp)}},
    {"vt220", "\x1b[6~", {key(Key::PageDown)}},
    {"xterm", "\x1b[6;5~", {key(Key::PageDown, C)}},
    {"xterm", "\x1b[3;2~", {key(Key::Delete, S)}},
    {"rxvt", "\x1b[2$", {key(Key::Insert, S)}},
    {"rxvt", "\x1b[5^", {key(Key::PageUp, C)}},
    {"rxvt", "\x1b[3@", {key(Key::Delete, C | S)}},
    // Function keys.
    {"xterm", "\x1bOP", {key(Key::F1)}},
    {"xterm", "\x1bOQ", {key(Key::F2)}},
    {"xterm", "\x1bOR", {key(Key::F3)}},
    {"xterm", "\x1bOS", {key(Key::F4)}},
    {"xterm", "\x1b[15~", {key(Key::F5)}},
    {"xterm", "\x1b[17~", {key(Key::F6)}},
    {"xterm", "\x1b[18~", {key(Key::F7)}},
    {"xterm", "\x1b[19~", {key(Key::F8)}},
    {"xterm", "\x1b[20~", {key(Key::F9)}},
    {"xterm", "\x1b[21~", {key(Key::F10)}},
    {"xterm", "\x1b[23~", {key(Key::F11)}},
    {"xterm", "\x1b[24~", {key(Key::F12)}},
    {"xterm", "\x1b[1;2P", {key(Key::F1, S)}},
    {"xterm", "\x1b[1;5R", {key(Key::F3, C)}},
    {"xterm", "\x1b[21;3~", {key(Key::F10, A)}},
    {"xterm", "\x1b[20;2~", {key(Key::F9, S)}},
    {"rxvt/old xterm", "\x1b[11~", {key(Key::F1)}},
    {"rxvt/old xterm", "\x1b[12~", {key(Key::F2)}},
    {"rxvt/old xterm", "\x1b[13~", {key(Key::F3)}},
    {"rxvt/old xterm", "\x1b[14~", {key(Key::F4)}},
    {"rxvt", "\x1b[20^", {key(Key::F9, C)}},
    {"rxvt", "\x1b[25~", {key(Key::F3, S)}},
    {"rxvt", "\x1b[34~", {key(Key::F10, S)}},
    {"linux", "\x1b[[A", {key(Key::F1)}},
    {"linux", "\x1b[[B", {key(Key::F2)}},
    {"linux", "\x1b[[C", {key(Key::F3)}},
    {"linux", "\x1b[[D", {key(Key::F4)}},
    {"linux", "\x1b[[E", {key(Key::F5)}},
    {"linux", "\x1b[20~", {key(Key::F9)}},
    {"any", "\x1b[Z", {key(Key::Tab, S)}},
    {"keypad", "\x1bOM", {key(Key::Enter)}},
    {"keypad", "\x1bOp", {chr('0')}},
    // Alt as an ESC prefix.
    {"xterm meta", "\x1bx", {chr('x', A)}},
    {"xterm meta", "\x1bT", {chr('T', A)}},
    {"xterm meta", "\x1b\r", {key(Key::Enter, A)}},
    {"xterm meta", "\x1b\x7f", {key(Key::Backspace, A)}},
    {"xterm meta", "\x1b\xc3\xa9", {chr(U'é', A)}},
    {"esc then [ alone", "\x1b[", {chr('[', A)}},
    {"esc esc", "\x1b\x1b", {key(Key::Esc), key(Key::Esc)}},
    // Kitty keyboard protocol.
    {"kitty", "\x1b[97u", {chr('a')}},
    {"kitty", "\x1b[97;2u", {chr('A')}},
    {"kitty", "\x1b[49:33;2;33u", {chr('!')}},
    {"kitty", "\x1b[97;3u", {chr('a', A)}},
    {"kitty", "\x1b[97;5u", {chr('a', C)}},
    {"kitty", "\x1b[99;5u", {of(EventType::Interrupt)}},
    {"kitty", "\x1b[122;5u", {of(EventType::Suspend)}},
    {"kitty", "\x1b[27u", {key(Key::Esc)}},
    {"kitty", "\x1b[13u", {key(Key::Enter)}},
    {"kitty", "\x1b[9;2u", {key(Key::Tab, S)}},
    {"kitty", "\x1b[127u", {key(Key::Backspace)}},
    {"kitty", "\x1b[97;1;97u", {chr('a')}},
    {"kitty", "\x1b[1;1:3A", {}},              // a release: not a key
    {"kitty", "\x1b[1;1:2A", {key(Key::Up)}},  // a repeat
    {"kitty", "\x1b[13~", {key(Key::F3)}},
    {"kitty", "\x1b[57414u", {key(Key::Enter)}},
    {"kitty", "\x1b[57417u", {key(Key::Left)}},
    {"kitty", "\x1b[57399;1;48u", {chr('0')}},
    {"kitty", "\x1b[57443;3u\x1b[57443;1:3u", {of(EventType::AltAlone)}},
    {"kitty", "\x1b[57449;3u\x1b[57449;1:3u", {of(EventType::AltAlone)}},
    {"kitty", "\x1b[57443;3u\x1b[120;3u\x1b[120;3:3u\x1b[57443;1:3u", {chr('x', A)}},
    {"kitty", "\x1b[57442;5u\x1b[57443;7u\x1b[57443;5:3u\x1b[57442;1:3u", {}},
    {"kitty", "\x1b[57441;2u", {}},
    {"kitty", "\x1b[57362;5u", {of(EventType::Interrupt)}},
    // Mouse.
    {"sgr", "\x1b[<0;1;1M", {mouse(EventType::MousePress, 0, 0, 0)}},
    {"sgr", "\x1b[<0;10;5m", {mouse(EventType::MouseRelease, 0, 4, 9)}},
    {"sgr", "\x1b[<2;80;25M", {mouse(EventType::MousePress, 2, 24, 79)}},
    {"sgr", "\x1b[<32;3;4M", {mouse(EventType::MouseMove, 0, 3, 2)}},
    {"sgr", "\x1b[<35;3;4M", {}},  // motion with no button
    // The wheel: a notch up or down, with any modifiers; the sideways wheel,
    // a release form and the extra buttons give nothing.
    {"sgr", "\x1b[<64;3;4M", {wheel(Key::Up, 3, 2)}},
    {"sgr", "\x1b[<65;80;25M", {wheel(Key::Down, 24, 79)}},
    {"sgr", "\x1b[<68;3;4M", {wheel(Key::Up, 3, 2, S)}},
    {"sgr", "\x1b[<73;3;4M", {wheel(Key::Down, 3, 2, A)}},
    {"sgr", "\x1b[<80;3;4M\x1b[<93;3;4M", {wheel(Key::Up, 3, 2, C), wheel(Key::Down, 3, 2, S | A | C)}},
    {"sgr",
     "\x1b[<64;3;4M\x1b[<64;3;4M\x1b[<64;3;4M",
     {wheel(Key::Up, 3, 2), wheel(Key::Up, 3, 2), wheel(Key::Up, 3, 2)}},
    {"sgr", "\x1b[<65;3;4m", {}},
    {"sgr", "\x1b[<66;3;4M\x1b[<67;3;4M", {}},
    {"sgr", "\x1b[<96;3;4M", {}},
    {"sgr", "\x1b[<128;3;4M\x1b[<129;3;4m", {}},
    {"x10", "\x1b[M`$%\x1b[Ma$%", {wheel(Key::Up, 4, 3), wheel(Key::Down, 4, 3)}},
    {"x10", "\x1b[Mb$%", {}},
    {"sgr", "\x1b[<16;3;4M", {mouse(EventType::MousePress, 0, 3, 2, C)}},
    {"x10", "\x1b[M !!", {mouse(EventType::MousePress, 0, 0, 0)}},
    {"x10", "\x1b[M !!\x1b[M#!!", {mouse(EventType::MousePress, 0, 0, 0), mouse(EventType::MouseRelease, 0, 0, 0)}},
    // Focus and paste.
    {"xterm", "\x1b[I", {of(EventType::FocusIn)}},
    {"xterm", "\x1b[O", {of(EventType::FocusOut)}},
    {"xterm", "\x1b[200~hello DRT\x1b[201~", {paste("hello DRT")}},
    {"xterm", "\x1b[200~a\r\nb\rc\x1b[A\x1b[201~x", {paste("a\nb\nc[A"), chr('x')}},
    {"xterm", "\x1b[200~/home/jos\xc3\xa9\x1b[201~", {paste("/home/jos\xc3\xa9")}},
    {"xterm", "\x1b[200~bad\xff\x1b[201~", {paste("bad")}},
    {"xterm", "\x1b[201~", {}},
    // Replies are consumed silently.
    {"DA1", "\x1b[?62;22c", {}},
    {"DA2", "\x1b[>41;354;0c", {}},
    {"CPR", "\x1b[24;80R", {}},
    {"DECRQM", "\x1b[?2026;2$y", {}},
    {"kitty flags", "\x1b[?31u", {}},
    {"XTWINOPS", "\x1b[8;25;80t", {}},
    {"DSR", "\x1b[0n", {}},
    // Broken and unknown sequences never become keys.
    {"broken", "\x1b[12\x1b[A", {key(Key::Up)}},
    {"broken", "\x1b[1;5", {}},
    {"unknown", "\x1b[99~", {}},
    {"unknown", "\x1b[?1049h", {}},
    {"too long", "\x1b[" + std::string(100, '1') + "~a", {chr('a')}},
    {"bad utf-8",
     "\xff"
     "a",
     {chr('a')}},
    {"cut utf-8", "\xc3", {}},
    {"c1 in utf-8", "\xc2\x9b", {}},
    {"several", "ab\x1b[Ac", {chr('a'), chr('b'), key(Key::Up), chr('c')}},
};

// The same bytes arriving one read at a time give the same events.
TEST_P(DecoderTable, DecodesByteAtATime) {
  const Row& row = GetParam();
  Decoder d;
  std::vector<Event> out;
  // The view covers a loop variable that is gone after this round, so the decoder has to copy what
  // it keeps between calls.
  for (char b : row.bytes) {
    d.feed(std::string_view(&b, 1));
    while (auto e = d.next()) out.push_back(*e);
  }
  // The wait expires only after the last byte. Expiring between bytes would turn the ESC that
  // opens a sequence into an Esc key.
  if (d.pendingTimeoutMs() >= 0) {
    d.expire();
    while (auto e = d.next()) out.push_back(*e);
  }
  EXPECT_EQ(out, row.expected) << row.terminal;
  // Whatever the row held, even a broken sequence, the decoder must end idle; a wait left over
  // would keep a caller's timer running.
  EXPECT_EQ(d.pendingTimeoutMs(), -1);
}

// This one line registers both parameterised tests over the whole table.
INSTANTIATE_TEST_SUITE_P(Keys, DecoderTable, ::testing::ValuesIn(kRows));

TEST(Decoder, NoiseNeverBecomesKeys) {
  // Pseudo-random bytes of the kinds sequences are made of: whatever comes
  // out is a valid event, and the decoder ends idle after the wait.
  std::uint32_t seed = 12345;
  // A linear congruential generator with a fixed start, so a failing round comes back the same on
  // the next run. Unsigned arithmetic wraps by definition, and the upper 16 bits are used because
  // the low bits of such a generator repeat after short periods.
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  const std::string alphabet = "\x1b[O;:?<>$~^@0123456789ABCDHFPQRSZumMIOtc\x03\x7f\xc3\xa9\xff";
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    // Between 1 and 24 bytes: long enough for several sequences in a row, short enough that many
    // rounds end in the middle of one.
    const int n = 1 + static_cast<int>(next() % 24);
    for (int i = 0; i < n; ++i) bytes += alphabet[next() % alphabet.size()];
    Decoder d;
    d.feed(bytes);
    std::vector<Event> out;
    while (auto e = d.next()) out.push_back(*e);
    // Called without asking for a pending timeout first, so expire() must also be harmless on an
    // idle decoder.
    d.expire();
    while (auto e = d.next()) out.push_back(*e);
    EXPECT_EQ(d.pendingTimeoutMs(), -1);
    for (const Event& e : out) {
      // Control bytes must not come out as characters: they are named keys, events of their own,
      // or a letter with Ctrl, as \x01 is 'a' with kCtrl. So 0x20 is the lowest character allowed,
      // and 0x7F has to be Backspace.
      if (e.type == EventType::Key && e.key == Key::Char) {
        EXPECT_GE(e.character, 0x20u);
        EXPECT_NE(e.character, 0x7Fu);
      }
      if (e.type == EventType::Key) {
        // An unknown sequence gives no event at all, rather than a key event without a key.
        EXPECT_NE(e.key, Key::None);
      }
    }
  }
}

// A paste is one event however many reads it takes: 256 chunks of 4096 bytes make 1048576
// characters, and nothing may come out before the end marker.
TEST(Decoder, LargePasteInManyReads) {
  Decoder d;
  d.feed("\x1b[200~");
  const std::string chunk(4096, 'x');
  for (int i = 0; i < 256; ++i) {
    d.feed(chunk);
    EXPECT_FALSE(d.next());
  }
  // The end marker is itself cut by a read. Its first half must neither end the paste nor be taken
  // for text.
  d.feed("\x1b[2");
  EXPECT_FALSE(d.next());
  d.feed("01~");
  const auto e = d.next();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, EventType::Paste);
  // The exact size shows that no chunk was lost and that no byte of either marker slipped into the
  // text.
  EXPECT_EQ(e->text.size(), 256u * 4096u);
}

TEST(Decoder, WaitsForTheRestOfASequence) {
  Decoder d;
  d.feed("\x1b");
  EXPECT_FALSE(d.next());
  // A lone ESC may be the Esc key or the start of a sequence, and only time can tell, so the
  // decoder names a wait instead of deciding.
  EXPECT_EQ(d.pendingTimeoutMs(), Decoder::kEscTimeoutMs);
  d.feed("[2");
  EXPECT_FALSE(d.next());
  d.feed("0~");
  // The three reads join to "\x1b[20~", which is F9. With the sequence complete, the wait must be
  // over too.
  EXPECT_EQ(d.next(), key(Key::F9));
  EXPECT_EQ(d.pendingTimeoutMs(), -1);
}

TEST(Decoder, WaitsLongerInsideAPaste) {
  Decoder d;
  d.feed("\x1b[200~part one");
  EXPECT_FALSE(d.next());
  // Inside a paste the wait is kPasteTimeoutMs instead of the one for a lone ESC, as the text may
  // arrive in several reads.
  EXPECT_EQ(d.pendingTimeoutMs(), Decoder::kPasteTimeoutMs);
  // This read ends in the first four bytes of the end marker. They must be held back, while the
  // text before them joins the first part.
  d.feed(" and two\x1b[20");
  EXPECT_FALSE(d.next());
  d.feed("1~");
  EXPECT_EQ(d.next(), paste("part one and two"));
}

TEST(Decoder, RemembersReplies) {
  Decoder d;
  // Four replies in one read: keyboard flags, the state of mode 2026, the text area size with rows
  // before columns, and the primary device attributes. Each fills its own field of replies().
  d.feed("\x1b[?31u\x1b[?2026;2$y\x1b[8;24;100t\x1b[?62c");
  // Replies answer the program's questions and are not input, so they must not show up as events.
  EXPECT_FALSE(d.next());
  EXPECT_EQ(d.replies().kittyFlags, 31);
  EXPECT_EQ(d.replies().syncUpdateMode, 2);
  EXPECT_EQ(d.replies().textRows, 24);
  EXPECT_EQ(d.replies().textColumns, 100);
  EXPECT_TRUE(d.replies().primaryDA);
  // One count for each reply, including the device attributes, of which only a flag is checked
  // here.
  EXPECT_EQ(d.replies().count, 4);
}

TEST(Decoder, FocusLossCancelsAPendingAlt) {
  // Pressing and releasing Alt with nothing between gives AltAlone, as the table shows. Losing the
  // focus in between means the later release must give nothing: only FocusOut remains.
  EXPECT_EQ(decode("\x1b[57443;3u\x1b[O\x1b[57443;1:3u"), std::vector<Event>{of(EventType::FocusOut)});
  // A mouse press during the hold cancels it too, since Alt was then held for the click.
  EXPECT_EQ(decode("\x1b[57443;3u\x1b[<0;1;1M\x1b[57443;1:3u"),
            std::vector<Event>{mouse(EventType::MousePress, 0, 0, 0)});
  // The same with the wheel: 72 = 64 + 8 is a notch up with Alt, and the release after it stays
  // silent.
  EXPECT_EQ(decode("\x1b[57443;3u\x1b[<72;1;1M\x1b[57443;1:3u"), std::vector<Event>{wheel(Key::Up, 0, 0, A)});
}

TEST(Decoder, ClearDropsEverything) {
  Decoder d;
  // This leaves both kinds of state behind: three finished characters nobody has fetched, and an
  // open sequence with its wait. clear() must drop them all.
  d.feed("abc\x1b[");
  d.clear();
  EXPECT_FALSE(d.next());
  EXPECT_EQ(d.pendingTimeoutMs(), -1);
}

}  // namespace
