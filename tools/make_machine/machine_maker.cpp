/*
 * Lays out, in a host directory, a small Windows 3.1 or Windows 95 machine on which Cram-Box is
 * installed. MakeMachine checks the target, builds a MachineLayout from the options and hands it
 * to MachineWriter, which writes the settings, the files under drive_ folders and the registry
 * text. The layout supplies the paths that vary, and HostPath turns Windows paths into host paths
 * and refuses bad ones. The layout also lists what belongs to the product and what belongs to
 * others, so a change to what is written needs the same change in those lists.
 */
#include "make_machine/machine_maker.h"

#include "host/regedit_text.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace removecb::machine {

namespace fs = std::filesystem;

namespace {

// Feeds the files written, the descriptor's entries and productPaths() at once. REMOVECB.EXE is
// handled apart because the descriptor names it last.
const std::vector<std::string_view> kProductFilesInInstallDir = {
    "READ1ST.TXT", "FILE_ID.DIZ", "LICENSE.TXT",  "CRAM-BOX.HLP", "VENDOR.DOC",
    "CRAM-BOX.ICO", "REGISTER.TXT", "ORDER.TXT", "CRAM-BOX.EXE"};
// Written and listed as product paths, but absent from the descriptor.
const std::vector<std::string_view> kPifFilesInWindowsDir = {"CB.PIF", "CBVIEW.PIF", "CBPKHELP.PIF"};

// The last line gets its line break too, and an empty view gives a blank line. The views may point
// at temporaries such as "ZIP=" + dest(), which live until the calling statement ends.
std::string Crlf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) text.append(line).append("\r\n");
  return text;
}

// What the installer writes into the PKZIP directory to run PKZIP.
std::string BatchText(const std::string& pkzipDir) {
  // descriptorFiles() records the length of this same text, so file and descriptor agree as long
  // as both call this function. The length is 34 plus that of the directory: 44 for one of ten
  // characters.
  return Crlf({"@ECHO OFF", pkzipDir + "PKZIP.EXE %1 %2 %3 %4"});
}

void WriteHostFile(const fs::path& host, std::string_view content) {
  fs::create_directories(host.parent_path());
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Closing first flushes the buffer, so the check that follows also catches a disk that fills up
  // at the last moment.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + host.string());
}

class MachineWriter {
 public:
  // Keeps a reference to the layout, which must therefore outlive the writer; the directory is
  // held by value.
  MachineWriter(fs::path dir, const MachineLayout& layout) : dir_(std::move(dir)), layout_(layout) {}

  void write() {
    writeMachineIni();
    // Nothing is written into this folder, so it has to be made by itself. The others come into
    // being with their first file.
    directory("C:\\WINDOWS\\TEMP\\");
    writeWindowsFiles();
    writeWinIni();
    writeDescriptor();
    writeProductFiles();
    writeGroup();
    writeRegistry();
  }

 private:
  const std::string& dest() const { return layout_.installDir(); }
  std::string win() const { return layout_.windowsDir(); }

  void directory(std::string_view windowsPath) { fs::create_directories(HostPath(dir_, windowsPath)); }

  void file(std::string_view windowsPath, std::string_view content) {
    WriteHostFile(HostPath(dir_, windowsPath), content);
  }

  // The length has to be exact because the descriptor states the size of the PKZIP files. The
  // content repeats A to Z: 413 bytes end in 'W', since 412 % 26 is 22.
  void sizedFile(std::string_view windowsPath, std::uint64_t size) {
    std::string content(size, '\0');
    for (std::uint64_t i = 0; i < size; ++i) content[i] = static_cast<char>('A' + i % 26);
    file(windowsPath, content);
  }

  void releasedFile(std::string_view windowsPath) {
    file(windowsPath, std::string("Cram-Box 2.2 ") + std::string(windowsPath) + "\r\n");
    // Dated after the write, which would otherwise set the current time again.
    const std::time_t when = ReleaseTime();
    // Access time first, then modification time; both get the release time.
    const timespec times[2] = {{when, 0}, {when, 0}};
    fs::path host = HostPath(dir_, windowsPath);
    if (utimensat(AT_FDCWD, host.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
      throw fs::filesystem_error("cannot date", host, std::error_code(errno, std::generic_category()));
  }

  void writeMachineIni() {
    const bool w95 = layout_.windows95();
    // Empty when the machine has no version library. On Windows 95 this reads 4.00 while the
    // Version line below says 3.95.
    std::string userExe = !layout_.options().versionLibrary ? "" : w95 ? "4.00" : "3.10";
    std::string drives = "C=drive_c\r\n";
    // Drive C is listed in any case; another install drive adds a line such as "D=drive_d". The
    // folder name must be in lower case to match the one HostPath builds.
    const char installDrive = static_cast<char>(std::toupper(static_cast<unsigned char>(dest()[0])));
    if (installDrive != 'C')
      drives += std::string(1, installDrive) + "=drive_" + static_cast<char>(std::tolower(installDrive)) + "\r\n";
    std::ostringstream ini;
    ini << "[Windows]\r\nDirectory=C:\\WINDOWS\r\nVersion=" << (w95 ? "3.95" : "3.10")
        << "\r\nUserExeVersion=" << userExe << "\r\nTemp=C:\\WINDOWS\\TEMP\r\n[Drives]\r\n" << drives
        << "[ProgramManager]\r\nRunning=" << (layout_.options().progmanRunning ? "yes" : "no")
        << "\r\nAckDelay=" << layout_.options().progmanAckDelay << "\r\n";
    WriteHostFile(dir_ / "machine.ini", ini.str());
  }

  void writeWindowsFiles() {
    file("C:\\AUTOEXEC.BAT", Crlf({"@ECHO OFF", "PROMPT $p$g", "PATH C:\\WINDOWS;C:\\DOS", "SET TEMP=C:\\WINDOWS\\TEMP"}));
    file("C:\\CONFIG.SYS", Crlf({"DEVICE=C:\\DOS\\HIMEM.SYS", "FILES=40", "BUFFERS=20"}));
    sizedFile("C:\\DOS\\HIMEM.SYS", 29136);
    sizedFile("C:\\DOS\\EDIT.COM", 413);
    sizedFile(win() + "NOTEPAD.EXE", 32736);
    file(win() + "SYSTEM.INI", Crlf({"[boot]", "shell=progman.exe", "[386Enh]", "32BitDiskAccess=OFF"}));
    if (layout_.windows95()) file(win() + "INF\\APPLETS.INF", Crlf({"[Version]", "Signature=$CHICAGO$"}));
  }

  // Other programs' lines come first, among them texts that the product's own
  // lines also hold, so that only the product's lines may go.
  void writeWinIni() {
    // "Version=2.2" and "Unzip=0" stand both in [ArcView] and in [Cram-Box], and [Mail] holds
    // "Unzip=0" within a longer value. A removal by text alone, without regard to section and
    // whole line, would hit the wrong ones.
    file(layout_.winIni(),
         Crlf({"[windows]", "load=", "run=", "Beep=yes", "NullPort=None",
               "device=HP LaserJet III,HPPCL5A,LPT1:", "", "[Desktop]", "Pattern=(None)",
               "Wallpaper=(None)", "TileWallpaper=0", "", "[intl]", "sCountry=United States", "iCountry=1",
               "", "[Extensions]", "cal=calendar.exe ^.cal", "crd=cardfile.exe ^.crd",
               "txt=notepad.exe ^.txt", "ini=notepad.exe ^.ini", "ZIP=" + dest() + "CRAM-BOX.EXE ^.ZIP", "",
               "[ArcView]", "Version=2.2", "Unzip=0", "ViewerPath=C:\\ARCVIEW\\", "", "[Mail]",
               "Options=AutoUnzip=0;Confirm=1", "", "[Programs]", "CRAM-BOX.EXE=" + dest() + "CRAM-BOX.EXE",
               "", "[Cram-Box]", "Version=2.2", "CbPath=" + dest(), "Unzip=0"}));
  }

  void writeDescriptor() {
    std::string files;
    int index = 0;
    for (const DescriptorEntry& entry : layout_.descriptorFiles())
      files += "File" + std::to_string(index++) + "=" + entry.path + "," + entry.expectation + "\r\n";
    // The Extensions and Programs entries repeat, after their first equals sign, the very lines
    // that writeWinIni puts in those sections, so the two texts have to change together.
    file(layout_.descriptor(),
         "[Paths]\r\nDestPath=" + dest() + "\r\nPkzipPath=" + layout_.pkzipDir() + "\r\n\r\n[Versions]\r\nWinVer=" +
             (layout_.windows95() ? "4.00" : "3.10") + "\r\n\r\n[Files]\r\n" + files + "\r\n" +
             Crlf({"[Winini]", "Unzip=", "Cram-Box=[Cram-Box]", "Extensions=ZIP=" + dest() + "CRAM-BOX.EXE ^.ZIP",
                   "Programs=CRAM-BOX.EXE=" + dest() + "CRAM-BOX.EXE"}));
  }

  void writeProductFiles() {
    for (std::string_view name : kProductFilesInInstallDir) releasedFile(dest() + std::string(name));
    releasedFile(win() + "CB-SETUP.EXE");
    releasedFile(dest() + "REMOVECB.EXE");
    // Sizes come from the same table that descriptorFiles() prints, so the files match what the
    // descriptor expects.
    for (const SizedFile& pk : PkwareFiles()) sizedFile(layout_.pkzipDir() + std::string(pk.name), pk.size);
    file(layout_.pkzipDir() + "CRAM-BOX.BAT", BatchText(layout_.pkzipDir()));
    // This file, the other PIFs, CRAM-BOX.INI and CRAM-BOX.GID are not in the descriptor;
    // productPaths() adds them by hand.
    file(dest() + "CRAM-BOX.PIF", std::string(545, '\0'));
    for (std::string_view pif : kPifFilesInWindowsDir) file(win() + std::string(pif), std::string(545, '\0'));
    file(win() + "CRAM-BOX.INI", Crlf({"[Options]", "Compression=Maximum", "LastDir=C:\\"}));
    file(dest() + "CRAM-BOX.GID", std::string(64, '\x3F'));
  }

  // A .GRP file: the "PMCC" header, the word at byte 22 giving the offset of
  // the NUL-terminated group name, which follows the header.
  static std::string GroupFile(std::string_view name) {
    constexpr std::size_t kHeader = 34;
    std::string data(kHeader, '\0');
    data.replace(0, 4, "PMCC");
    // Header, name and terminator: "Main" gives 34 + 4 + 1 = 39. The next two lines store it low
    // byte first.
    const std::size_t total = kHeader + name.size() + 1;
    data[6] = static_cast<char>(total & 0xFF);
    data[7] = static_cast<char>(total >> 8);
    data[8] = 1;  // shown normally
    // The offset fits in one byte, and the high byte at 23 is already zero.
    data[22] = static_cast<char>(kHeader);
    data[24] = data[26] = 96;  // pixels per inch
    data[28] = 4;              // bits per pixel
    data[30] = 1;              // planes
    return data.append(name).append(1, '\0');
  }

  static std::string Shortcut(std::string_view target) {
    // The length 4 is needed because the literal holds NULs, at which the string would otherwise
    // end. What follows is plain text, not a working link.
    return std::string("L\0\0\0", 4) + "shortcut to " + std::string(target);
  }

  void writeGroup() {
    // On Windows 95 the group is a folder of shortcuts, and no PROGMAN.INI or .GRP file is
    // written. Notepad's shortcut belongs to another program and is among the kept paths.
    if (layout_.windows95()) {
      const std::string programs = layout_.programsFolder();
      file(layout_.group() + "Cram-Box.lnk", Shortcut(dest() + "CRAM-BOX.EXE"));
      file(layout_.group() + "Uninstall Cram-Box.lnk", Shortcut(dest() + "REMOVECB.EXE"));
      file(programs + "Accessories\\Notepad.lnk", Shortcut(win() + "NOTEPAD.EXE"));
      file(win() + "CRAM-BOX.LNK", Shortcut(dest() + "CRAM-BOX.EXE"));
      return;
    }
    // The product's group is the third of three, so the numbers in Order= include it alongside the
    // two groups that stay.
    file(layout_.progmanIni(), Crlf({"[Settings]", "Window=60 28 565 388 1", "SaveSettings=1", "", "[Groups]",
                                     "Group1=C:\\WINDOWS\\MAIN.GRP", "Group2=C:\\WINDOWS\\ACCESSOR.GRP",
                                     "Group3=" + layout_.group(), "Order= 2 1 3"}));
    file(win() + "MAIN.GRP", GroupFile("Main"));
    file(win() + "ACCESSOR.GRP", GroupFile("Accessories"));
    file(layout_.group(), GroupFile(kGroupName));
  }

  void writeRegistry() {
    const std::string open = dest() + "CRAM-BOX.EXE %1";
    // Starts from parsed empty text so that the line break comes from the parser and the lines
    // added below end the same way.
    RegeditText db = *ParseRegedit("");
    // Leaving out value gives a key without a default value, which is not the same as an empty
    // one. Keys are appended in call order, so the calls below name a parent before its children.
    auto key = [&](std::string name, std::optional<std::string> value = std::nullopt,
                   std::vector<std::string> other = {}) {
      RegeditKey k = NewRegeditKey("HKEY_CLASSES_ROOT\\" + name, db.lineBreak);
      if (value) SetDefaultValue(k, *value, db.lineBreak);
      // Named values before the blank line that ends the key.
      for (const std::string& line : other) k.lines.insert(k.lines.end() - 1, line + db.lineBreak);
      db.keys.push_back(std::move(k));
    };
    key(".txt", "txtfile");
    key("txtfile", "Text Document");
    key("txtfile\\shell");
    key("txtfile\\shell\\open");
    key("txtfile\\shell\\open\\command", win() + "NOTEPAD.EXE %1");
    // The .zip and Cram-Box_auto_file keys are the product's, and both lead to the same open
    // command. The .txt and txtfile keys above belong to Notepad.
    key(".zip", "Cram-Box_auto_file", {"\"Content Type\"=\"application/zip\""});
    key(".zip\\shell");
    key(".zip\\shell\\open");
    key(".zip\\shell\\open\\command", open);
    key("Cram-Box_auto_file", "Cram-Box Archive");
    key("Cram-Box_auto_file\\shell");
    key("Cram-Box_auto_file\\shell\\open");
    key("Cram-Box_auto_file\\shell\\open\\command", open);
    WriteHostFile(dir_ / "registry.reg", FormatRegedit(db));
  }

  fs::path dir_;
  const MachineLayout& layout_;
};

// "C:\CRAMBOX" becomes "C:\CRAMBOX\" and a path that already ends so is left alone. An empty one
// becomes a single backslash, which HostPath later refuses for being too short.
std::string WithBackslash(std::string dir) {
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}

}  // namespace

const std::vector<SizedFile>& PkwareFiles() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<SizedFile> files = {
      {"README.DOC", 741},     {"SHAREWAR.DOC", 573}, {"WHATSNEW.204", 2430}, {"V204G.NEW", 10704},
      {"HINTS.TXT", 14109},    {"LICENSE.DOC", 3707}, {"ORDER.DOC", 3304},    {"ADDENDUM.DOC", 19361},
      {"MANUAL.DOC", 202252},  {"AUTHVERI.FRM", 2330}, {"PKZIP.EXE", 42166},  {"PKUNZIP.EXE", 29378},
      {"PKZIPFIX.EXE", 7687},  {"ZIP2EXE.EXE", 27319}, {"PKUNZJR.COM", 2750}, {"OMBUDSMN.ASP", 591},
      {"PKZ204G.EXE", 202574}};
  return files;
}

MachineLayout::MachineLayout(MachineOptions options) : options_(std::move(options)) {
  // Callers append file names directly to the directory, so the trailing backslash has to be there
  // before any path is formed.
  options_.installDir = WithBackslash(options_.installDir);
}

std::string MachineLayout::infDir() const { return windows95() ? windowsDir() + "INF\\" : windowsDir(); }

std::string MachineLayout::group() const {
  // A folder with a trailing backslash on Windows 95, a single file on 3.1. Names may therefore be
  // appended to it on Windows 95 alone.
  return windows95() ? programsFolder() + std::string(kGroupName) + "\\" : windowsDir() + "CRAM-BOX.GRP";
}

// The order matters because writeDescriptor numbers the entries by position. The second part of an
// entry is either the release stamp or a size in bytes.
std::vector<DescriptorEntry> MachineLayout::descriptorFiles() const {
  const std::string stamp(kReleaseStamp);
  std::vector<DescriptorEntry> entries;
  for (std::string_view name : kProductFilesInInstallDir) entries.push_back({installDir() + std::string(name), stamp});
  entries.push_back({windowsDir() + "CB-SETUP.EXE", stamp});
  for (const SizedFile& pk : PkwareFiles())
    entries.push_back({pkzipDir() + std::string(pk.name), std::to_string(pk.size)});
  entries.push_back({pkzipDir() + "CRAM-BOX.BAT", std::to_string(BatchText(pkzipDir()).size())});
  entries.push_back({installDir() + "REMOVECB.EXE", stamp});
  return entries;
}

std::vector<std::string> MachineLayout::productPaths() const {
  std::vector<std::string> paths;
  for (const DescriptorEntry& entry : descriptorFiles()) paths.push_back(entry.path);
  paths.push_back(installDir() + "CRAM-BOX.PIF");
  for (std::string_view pif : kPifFilesInWindowsDir) paths.push_back(windowsDir() + std::string(pif));
  paths.push_back(windowsDir() + "CRAM-BOX.INI");
  paths.push_back(descriptor());
  paths.push_back(installDir() + "CRAM-BOX.GID");
  // On 3.1 the group is one file, added below with group(); here its shortcuts are named first,
  // ahead of the folder that holds them.
  if (windows95()) {
    paths.push_back(windowsDir() + "CRAM-BOX.LNK");
    paths.push_back(group() + "Cram-Box.lnk");
    paths.push_back(group() + "Uninstall Cram-Box.lnk");
  }
  paths.push_back(group());
  // Folders come after the files inside them, so the list can be walked from front to back to
  // empty a folder before reaching it.
  paths.push_back(pkzipDir());
  paths.push_back(installDir());
  return paths;
}

std::vector<std::string> MachineLayout::keptPaths() const {
  // WIN.INI is here although it contains product lines: the file itself stays. The paths must
  // match what the writer creates, as nothing derives one from the other.
  std::vector<std::string> paths = {"C:\\AUTOEXEC.BAT",        "C:\\CONFIG.SYS",         "C:\\DOS\\HIMEM.SYS",
                                    "C:\\DOS\\EDIT.COM",       windowsDir(),             windowsDir() + "TEMP\\",
                                    windowsDir() + "NOTEPAD.EXE", windowsDir() + "SYSTEM.INI", winIni()};
  // The INF folder is added on Windows 95 alone, because on 3.1 infDir() is the Windows directory,
  // which is already in the list.
  if (windows95()) {
    paths.push_back(infDir());
    paths.push_back(infDir() + "APPLETS.INF");
    paths.push_back(programsFolder() + "Accessories\\Notepad.lnk");
  } else {
    paths.push_back(progmanIni());
    paths.push_back(windowsDir() + "MAIN.GRP");
    paths.push_back(windowsDir() + "ACCESSOR.GRP");
  }
  return paths;
}

// "C:\WINDOWS\TEMP\" becomes drive_c/WINDOWS/TEMP below dir. The letter is put in lower case,
// while the other names keep their case, which matters on a host that tells cases apart.
fs::path HostPath(const fs::path& dir, std::string_view windowsPath) {
  if (windowsPath.size() < 2 || windowsPath[1] != ':')
    throw std::invalid_argument("not a full Windows path: " + std::string(windowsPath));
  fs::path host = dir / (std::string("drive_") + static_cast<char>(std::tolower(static_cast<unsigned char>(windowsPath[0]))));
  std::string_view rest = windowsPath.substr(2);
  while (!rest.empty()) {
    const std::size_t cut = rest.find('\\');
    std::string_view name = rest.substr(0, cut);
    // The tool writes only below dir: no name may climb out or hide a separator.
    if (name == "." || name == ".." || name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
      throw std::invalid_argument("bad name in " + std::string(windowsPath));
    // Empty pieces come from the backslash after the colon, from doubled ones and from a trailing
    // one; they add nothing to the path.
    if (!name.empty()) host /= std::string(name);
    // Without a further backslash the rest becomes empty and ends the loop; otherwise it resumes
    // just past the one found.
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  return host;
}

std::time_t ReleaseTime() {
  std::tm local{};
  // Years count from 1900 and months from 0, so this is 16 January 1996, 2:22.
  local.tm_year = 96;
  local.tm_mon = 0;
  local.tm_mday = 16;
  local.tm_hour = 2;
  local.tm_min = 22;
  // Lets mktime work out daylight saving. The fields are local time, so the clock reading is the
  // same in any zone while the returned number differs.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

void MakeMachine(const fs::path& dir, const MachineOptions& options) {
  // An existing empty directory is accepted; one with anything in it is refused, so nothing is
  // overwritten or mixed with an older machine.
  if (fs::exists(dir) && !fs::is_empty(dir))
    throw std::runtime_error("the machine directory is not empty: " + dir.string());
  const MachineLayout layout(options);
  // Called for its exception, with the result dropped. It stands before create_directories so that
  // a bad install directory leaves nothing behind on the host.
  HostPath(dir, layout.installDir());  // refuses a directory that is no place on a drive
  fs::create_directories(dir);
  MachineWriter(dir, layout).write();
}

}  // namespace removecb::machine
