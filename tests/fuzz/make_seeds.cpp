// Writes small archives of every kind into <dir>/<reader>/ as fuzzing seeds:
// made by the real archivers where they are installed, else by the tests'
// own writers; and small ANSI pictures into <dir>/ansi/.
#include <filesystem>
#include <iostream>
#include <string>

#include "support/catalogue_fixtures.h"

using namespace testing_support;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_fuzz_seeds DIR\n";
    return 2;
  }
  const std::string out = argv[1];
  for (const char* r : {"zip", "lzh", "arc", "zoo", "arj", "sfx", "ansi"})
    std::filesystem::create_directories(out + "/" + r);
  TempFolder work;
  std::filesystem::create_directories(work.file("sub"));
  writeFile(work.file("a.txt"), "hello hello hello\n");
  writeFile(work.file("sub/b.txt"), std::string(300, 'b'));
  const std::string tools =
      "zip -q a.zip a.txt sub/b.txt; zip -q -z c.zip a.txt <<< 'comment' ; "
      "arj a a.arj a.txt sub/b.txt; arj a -je s.exe a.txt; ln -s a.txt link; mkfifo fifo; "
      "arj a -a1 u.arj a.txt link fifo; "
      "jlha a l2.lzh a.txt sub; jlha a1 l1.lzh a.txt sub; jlha a0 l0.lzh a.txt; "
      "arc a x.arc a.txt; bsdtar -a -cf d.zip a.txt sub/b.txt; zip -q s.zip - < a.txt";
  runIn(work.path(), "bash -c " + std::string("\"") + tools + "\" >/dev/null 2>&1");
  auto copy = [&](const char* from, const std::string& to) {
    std::error_code ec;
    std::filesystem::copy_file(work.file(from), out + "/" + to, std::filesystem::copy_options::overwrite_existing, ec);
  };
  copy("a.zip", "zip/a.zip");
  copy("c.zip", "zip/c.zip");
  copy("a.arj", "arj/a.arj");
  copy("u.arj", "arj/u.arj");
  copy("s.exe", "sfx/arj.exe");
  copy("l0.lzh", "lzh/l0.lzh");
  copy("l1.lzh", "lzh/l1.lzh");
  copy("l2.lzh", "lzh/l2.lzh");
  copy("x.arc", "arc/x.arc");
  // ZIP archives without their central directory, read from the local
  // headers: sizes in the headers, in data descriptors (bsdtar), in ZIP64
  // fields (zip from standard input), in descriptors without a signature.
  auto withoutDirectory = [&](const char* from, const std::string& to) {
    const std::string zip = readFile(work.file(from));
    if (!zip.empty()) writeFile(out + "/" + to, zip.substr(0, zip.find("PK\x01\x02")));
  };
  withoutDirectory("a.zip", "zip/cut.zip");
  withoutDirectory("d.zip", "zip/descriptors.zip");
  withoutDirectory("s.zip", "zip/zip64-local.zip");
  FixtureEntry streamed("one.txt", "", "streamed data"), signless("two.txt", "", "more");
  streamed.zipDescriptor = ZipDescriptor::kSigned;
  signless.zipDescriptor = ZipDescriptor::kUnsigned;
  const std::string written = makeZip({streamed, signless}, 0);
  writeFile(out + "/zip/written-descriptors.zip", written.substr(0, written.find("PK\x01\x02")));
  const std::uint16_t d = dosDate(2000, 1, 1), t = dosTime(12, 0, 0);
  FixtureEntry deleted("gone.txt", "", "zz", d, t, 0);
  deleted.deleted = true;
  writeFile(out + "/zoo/a.zoo",
            makeZoo({{"a.txt", "/usr/src", "data", d, t, 0}, deleted, {"c.txt", "", "c", d, t, 0}}));
  writeFile(out + "/arc/p.pak",
            makeArc({{"ONE.TXT", "", "1111", d, t, 2}, {"TWO.DOC", "TOOLS\\", "22", d, t, 10}}, "remark"));
  FixtureEntry link("link", "", "a.txt", d, t), named("two.txt", "", "2", d, t);
  link.zipAttributes = 0120777u << 16;
  named.zipExtra = zipUnicodePathField("two.txt", "one") + zipUnicodePathField("two.txt", "two") + zipAsiField(0100644);
  writeFile(out + "/zip/links.zip", makeZip({link, named}, 5));
  FixtureEntry twice("a.txt", "x", "xyz", d, t);
  twice.lzhRecords = {"\x01b.txt", "\x02y"};
  writeFile(out + "/lzh/twice.lzh", makeLzh({twice}, 2));
  writeFile(out + "/arj/empty.arj", makeEmptyArj());
  writeFile(out + "/lzh/lz5.lzh", makeLzh({{"old.doc", "src/x", "xyz", d, t, 0, "-lz5-"}}, 1));
  writeFile(out + "/lzh/level2.lzh",
            makeLzh({{"a.txt", "src/x", "xyz", d, t}, {std::string(300, 'n'), "", "q", d, t}}, 2));
  writeFile(out + "/lzh/level3.lzh", makeLzh({{"a.txt", "src/x", "xyz", d, t}}, 3));
  FixtureEntry os9("a.txt", "src", "xyz", d, t), unixNamed(
                                                     "dir\xFF"
                                                     "b.txt",
                                                     "", "b", d, t);
  os9.lzhOs = 'K';
  unixNamed.lzhOs = 'U';
  FixtureEntry big("big.bin", "", "", d, t);
  big.lzhRecords.push_back(std::string("\x42\0\0\0\0\x05\0\0\0\0\0\0\0\x05\0\0\0", 17));  // 20 GiB, twice
  writeFile(out + "/lzh/os9.lzh", makeLzh({os9, os9}, 2));
  writeFile(out + "/lzh/unix-names.lzh", makeLzh({unixNamed, {std::string("n.txt\0note", 10), "", "n", d, t}}, 0));
  writeFile(out + "/lzh/large.lzh", makeLzh({big}, 2));
  writeFile(out + "/lzh/amiga.run", makeAmigaLoader(400) + makeLzh({{"a.txt", "", "a", d, t}}, 1));
  writeFile(out + "/sfx/arc.exe", makeStub(6867) + makeArc({{"ONE.TXT", "", "1", d, t, 2}}));
  writeFile(out + "/sfx/lzh.exe", makeStub(700) + makeLzh({{"one.txt", "", "1", d, t}}, 0));
  writeFile(out + "/ansi/colours.ans",
            "\x1b[2J\x1b[1;1H\x1b[0;1;33;44m Title \x1b[0m\r\n\x1b[5;31m\xdb\xdb\xb1\xb0\x1b[s\x1b[10;40H*"
            "\x1b[u\x1b[2A\x1b[3C\x1b[38;5;196m!\x1b[48;5;21m?\x1b[K\t|\r\n\x1b[7mrev\x1b[m\x1b[?7h\x1b]0;t\a");
  std::string sauce = "SAUCE00Seed";
  sauce.resize(94, ' ');
  sauce += std::string("\x01\x01\x50\x00", 4);
  sauce.resize(128, '\0');
  writeFile(out + "/ansi/sauce.ans", "\x1b[1;32mart\r\n\x1a" + sauce);
  return 0;
}
