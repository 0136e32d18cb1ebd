/*
 * Tests the crash-report pieces on fixed input. parse_loaded_modules turns a maps text into
 * code-holding modules with their load base and end, and locate_address turns an address into
 * module and offset. format_crash_report renders a CrashReport built by sample_report, and the
 * file functions name, write and prune report files in a temporary folder. sample_report takes its
 * modules from sample_maps, so the module count and addresses in the text tests follow from that
 * table.
 */
#include "tests/support/temp_folder.h"
#include "utils1/crash/crash_report.h"
#include "utils1/crash/process_maps.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <sstream>

using namespace utils::crash;
namespace fs = std::filesystem;

namespace {

// A position-independent program, its libraries, and what maps shows besides them.
const char sample_maps[] =
    "55d0c0a00000-55d0c0a10000 r--p 00000000 08:01 1234  /opt/kavel/bin/kavel_export_esg\n"
    "55d0c0a10000-55d0c0a80000 r-xp 00010000 08:01 1234  /opt/kavel/bin/kavel_export_esg\n"
    "55d0c0a80000-55d0c0a90000 rw-p 00080000 08:01 1234  /opt/kavel/bin/kavel_export_esg\n"
    "55d0c1000000-55d0c1200000 rw-p 00000000 00:00 0     [heap]\n"
    "7f0000000000-7f0000020000 r--p 00000000 08:01 99    /usr/lib/x86_64-linux-gnu/libc.so.6\n"
    "7f0000020000-7f0000180000 r-xp 00020000 08:01 99    /usr/lib/x86_64-linux-gnu/libc.so.6\n"
    "7f0000200000-7f0000300000 rw-p 00000000 00:00 0 \n"
    "7f0000300000-7f0000310000 r-xp 00000000 08:01 77    /home/user/my libs/libodd name.so\n"
    "7f0000400000-7f0000410000 r--s 00000000 08:01 55    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n"
    "7ffd00000000-7ffd00021000 rw-p 00000000 00:00 0     [stack]\n"
    "7ffd00100000-7ffd00102000 r-xp 00000000 00:00 0     [vdso]\n";

// A crashed thread with three frames and a stop reason, then a second thread with one frame.
CrashReport sample_report() {
    CrashReport report;
    // The file-name test reads this same time back as the digits in the report's name.
    report.time = std::chrono::sys_days{std::chrono::year{2024} / 3 / 7} + std::chrono::hours{10} +
                  std::chrono::minutes{15} + std::chrono::seconds{30};
    report.product = "Kavel Export ESG";
    report.version = "6.0.1";
    report.process_id = 1234;
    report.program = "/opt/kavel/bin/kavel_export_esg";
    report.signal_number = SIGSEGV;
    report.signal_code = SEGV_MAPERR;
    report.fault_address = 0x10;
    report.instruction_pointer = 0x55d0c0a12345;
    report.crashed_thread = 1240;
    report.modules = parse_loaded_modules(sample_maps);
    // Thread id, name, frames and problem, in that order.
    ThreadStack crashed{1240, "ExportThread", {}, {}};
    // Frame fields are the address, module path, offset in the module, symbol, and offset in the
    // symbol.
    crashed.frames.push_back({0x55d0c0a12345, "/opt/kavel/bin/kavel_export_esg", 0x12345,
                              "export_esg::ExportRun::write_rows()", 0x45});
    // The trailing true marks the frame the signal interrupted; it prints as "<interrupted by the
    // signal>" in place of a symbol.
    crashed.frames.push_back({0x7f0000021000, "/usr/lib/x86_64-linux-gnu/libc.so.6", 0x21000, "", 0, true});
    // An address in no module, with empty fields, prints as "(no module)".
    crashed.frames.push_back({0x1000, "", 0, "", 0});
    crashed.problem = "unwinding stopped: bad frame";
    report.threads.push_back(crashed);
    report.threads.push_back(
        {1234,
         "kavel_export_es",
         {{0x7f0000021100, "/usr/lib/x86_64-linux-gnu/libc.so.6", 0x21100, "poll", 0x1b}},
         {}});
    return report;
}

TEST(ProcessMaps, ModulesAreTheMappedFilesOfCodeWithTheirLoadBase) {
    const std::vector<LoadedModule> modules = parse_loaded_modules(sample_maps);
    // Only paths with an executable mapping count, so the heap, the unnamed mapping, the stack and
    // the font are left out. Each module spans all mappings of its path, so the program's three
    // give 0x55d0c0a00000 to 0x55d0c0a90000.
    ASSERT_EQ(modules.size(), 4u);
    EXPECT_EQ(modules[0].path, "/opt/kavel/bin/kavel_export_esg");
    EXPECT_EQ(modules[0].base, 0x55d0c0a00000u);
    EXPECT_EQ(modules[0].end, 0x55d0c0a90000u);
    EXPECT_EQ(modules[1].path, "/usr/lib/x86_64-linux-gnu/libc.so.6");
    EXPECT_EQ(modules[1].end, 0x7f0000180000u);
    // A path holding spaces comes through whole.
    EXPECT_EQ(modules[2].path, "/home/user/my libs/libodd name.so");
    EXPECT_EQ(modules[3].path, "[vdso]") << "a font is mapped but holds no code";
}

TEST(ProcessMaps, AnAddressIsLocatedAsModuleAndOffsetFromItsBase) {
    const std::vector<LoadedModule> modules = parse_loaded_modules(sample_maps);
    const auto in_program = locate_address(modules, 0x55d0c0a12345);
    ASSERT_TRUE(in_program);
    EXPECT_EQ(in_program->path, "/opt/kavel/bin/kavel_export_esg");
    // offset = address − base: 0x55d0c0a12345 − 0x55d0c0a00000 = 0x12345.
    EXPECT_EQ(in_program->offset, 0x12345u);
    const auto in_libc = locate_address(modules, 0x7f0000020010);
    ASSERT_TRUE(in_libc);
    // The offset is measured from the module's first mapping, not its code mapping: 0x7f0000020010
    // − 0x7f0000000000 = 0x20010.
    EXPECT_EQ(in_libc->offset, 0x20010u);
    EXPECT_FALSE(locate_address(modules, 0x55d0c1000010)) << "the heap is no module";
    // 0x10 lies below every mapping.
    EXPECT_FALSE(locate_address(modules, 0x10));
}

// A module whose first mapping does not start at the file's start (its header page unmapped, or only
// the code mapped): the base is where the file's start would be, so offsets match the file's tools.
TEST(ProcessMaps, TheBaseOfAModuleMappedFromAnOffsetIsWhereTheFileWouldStart) {
    const char maps[] = "7f0000501000-7f0000510000 r-xp 00001000 08:01 42 /usr/lib/libfirst.so\n"
                        "7f0000510000-7f0000512000 r--p 00010000 08:01 42 /usr/lib/libfirst.so\n"
                        "7f0000603000-7f0000605000 r-xp 00003000 08:01 43 /usr/lib/libsecond.so\n";
    const std::vector<LoadedModule> modules = parse_loaded_modules(maps);
    ASSERT_EQ(modules.size(), 2u);
    // base = first mapping's start − its file offset: 0x7f0000501000 − 0x1000 = 0x7f0000500000.
    // The end is that of the module's last mapping.
    EXPECT_EQ(modules[0].base, 0x7f0000500000u);
    EXPECT_EQ(modules[0].end, 0x7f0000512000u);
    // 0x7f0000603000 − 0x3000 = 0x7f0000600000.
    EXPECT_EQ(modules[1].base, 0x7f0000600000u);
    const struct {
        std::uint64_t address;
        const char* path;
        std::uint64_t offset;
    } frames[] = {{0x7f0000501234, "/usr/lib/libfirst.so", 0x1234},
                  {0x7f0000511000, "/usr/lib/libfirst.so", 0x11000},
                  {0x7f0000604321, "/usr/lib/libsecond.so", 0x4321}};
    // The second address lies in the read-only mapping and is still measured from the same base:
    // 0x7f0000511000 − 0x7f0000500000 = 0x11000.
    for (const auto& frame : frames) {
        const auto where = locate_address(modules, frame.address);
        ASSERT_TRUE(where) << std::hex << frame.address;
        EXPECT_EQ(where->path, frame.path);
        EXPECT_EQ(where->offset, frame.offset) << std::hex << frame.address;
    }
}

TEST(ProcessMaps, BrokenLinesAreSkipped) {
    const std::vector<LoadedModule> modules =
        parse_loaded_modules("garbage\nzz-yy r-xp 0 0 0 /x\n7f00-7f10 r-xp 00000000 08:01 1 /lib/a.so\n");
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(modules[0].path, "/lib/a.so");
}

TEST(CrashReportText, NamesTimeVersionSignalFaultAndEveryFrame) {
    const std::string text = format_crash_report(sample_report());
    EXPECT_NE(text.find("Kavel Export ESG crash report\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Time:           2024-03-07 10:15:30 UTC\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Version:        6.0.1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Process:        1234\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Signal:         SIGSEGV (11), address not mapped\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Fault address:  0x10\n"), std::string::npos) << text;
    // Addresses print as 0x and sixteen zero-padded hex digits, followed by the module and its
    // offset.
    EXPECT_NE(text.find("Instruction:    0x000055d0c0a12345  /opt/kavel/bin/kavel_export_esg + 0x12345\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Thread 1240 \"ExportThread\" (crashed)\n"
                        "  #0  0x000055d0c0a12345  /opt/kavel/bin/kavel_export_esg + 0x12345  "
                        "export_esg::ExportRun::write_rows() + 0x45\n"
                        "  #1  0x00007f0000021000  /usr/lib/x86_64-linux-gnu/libc.so.6 + 0x21000  "
                        "<interrupted by the signal>\n"
                        "  #2  0x0000000000001000  (no module)\n"
                        "  (unwinding stopped: bad frame)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Thread 1234 \"kavel_export_es\"\n"), std::string::npos) << text;
    EXPECT_LT(text.find("Thread 1240"), text.find("Thread 1234")) << "the crashed thread comes first";
    // The count in the heading is that of the four modules from sample_maps.
    EXPECT_NE(text.find("Loaded modules (4)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("0x00007f0000300000 - 0x00007f0000310000  /home/user/my libs/libodd name.so\n"),
              std::string::npos)
        << text;
}

TEST(CrashReportText, ASignalFromOutsideNamesItsSenderAndNoFaultAddress) {
    CrashReport report = sample_report();
    // SI_USER marks a signal sent with kill, so the report names sender_pid and leaves out the
    // fault address.
    report.signal_code = SI_USER;
    report.sender_pid = 4321;
    report.fault_address = 0;
    // A report-level problem prints on an "Incomplete:" line.
    report.problem = "no stacks: Could not stop process 1234";
    const std::string text = format_crash_report(report);
    EXPECT_NE(text.find("Signal:         SIGSEGV (11), sent by process 4321\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Fault address"), std::string::npos) << text;
    EXPECT_NE(text.find("Incomplete:     no stacks: Could not stop process 1234\n"), std::string::npos)
        << text;

    report.signal_number = SIGABRT;
    // SI_TKILL sent from the process's own pid is described as raised by the process itself.
    report.signal_code = SI_TKILL;
    report.sender_pid = 1234;
    EXPECT_NE(format_crash_report(report).find("Signal:         SIGABRT (6), raised by the process itself\n"),
              std::string::npos);
}

TEST(CrashReportFile, NameHoldsTheTimeAndTheProcess) {
    // The name is "crash-", the time as date digits and time digits joined by a dash, "-pid", the
    // process id, then ".txt".
    EXPECT_EQ(report_file_name(sample_report().time, 1234), "crash-20240307-101530-pid1234.txt");
}

TEST(CrashReportFile, WrittenWholeUnderItsName) {
    TempFolder folder;
    // The report is written into the given folder and its path is returned.
    const fs::path written = write_crash_report(folder.path(), sample_report());
    EXPECT_EQ(written, folder / "crash-20240307-101530-pid1234.txt");
    std::ifstream in(written);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), format_crash_report(sample_report()));
    // Counting every entry in the folder catches any temporary file left beside the report.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path()))
        ++files;
    EXPECT_EQ(files, 1) << "no partial file stays behind";
}

TEST(CrashReportFile, WritingIntoAMissingFolderThrows) {
    TempFolder folder;
    // The folder is not created for the report; its absence throws filesystem_error.
    EXPECT_THROW(write_crash_report(folder / "missing", sample_report()), fs::filesystem_error);
}

TEST(CrashReportFile, OnlyOurReportsOlderThanTheKeepTimeAreRemoved) {
    TempFolder folder;
    const auto now = fs::file_time_type::clock::now();
    const auto day = std::chrono::hours{24};
    const auto make = [&](const std::string& name, std::chrono::hours age) {
        std::ofstream(folder / name) << "x";
        fs::last_write_time(folder / name, now - age);
    };
    // report_keep_time lies between 89 and 91 days. notes.txt and the .partial file stay however
    // old, because only names of finished reports are candidates.
    make("crash-20231201-101530-pid11.txt", 91 * day);
    make("crash-20231210-101530-pid12.txt", 89 * day);
    make("notes.txt", 400 * day);
    make("crash-20231201-101530-pid13.txt.partial", 400 * day);
    // The return value counts the files removed: only the 91-day report.
    EXPECT_EQ(remove_old_reports(folder.path(), now, report_keep_time), 1);
    EXPECT_FALSE(fs::exists(folder / "crash-20231201-101530-pid11.txt"));
    EXPECT_TRUE(fs::exists(folder / "crash-20231210-101530-pid12.txt"));
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));
    EXPECT_TRUE(fs::exists(folder / "crash-20231201-101530-pid13.txt.partial"));
}

} // namespace
