/*
 * Tests SettingsFile, the JSON settings store: loading a missing or broken file, saving with a
 * timestamp check against outside changes, backups into an AutoBackups folder, owner-only
 * permissions, and a one-time move of an older configuration. A save takes the file time recorded
 * at load, refuses if the disk no longer matches it, and updates the record on success.
 * testing_hooks::after_temporary_written is a global hook that runs once the temporary file is
 * written. Tests use it to change the file mid-save and must reset it to nullptr. Two tests work
 * on the program's real configuration paths and remove what they create.
 */
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"
#include "utils1/error_console/error_console.h"
#include "utils1/errors/error_text.h"
#include "utils1/json/json_settings.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

using namespace utils::json;
namespace fs = std::filesystem;

namespace {

// A later time than the file has, as another program's save would leave.
void touch_later(const fs::path& path) {
    // Two seconds are added so the change shows even on file systems with coarse timestamps.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
}

// The permission bits of a file or folder, as chmod shows them.
unsigned mode_of(const fs::path& path) {
    // Masking keeps only the 07777 permission bits, so results compare directly with octal
    // literals such as 0600.
    return static_cast<unsigned>(fs::status(path).permissions() & fs::perms::mask);
}

std::string failure_of(const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        // Any exception is caught and rendered in message-box form, so tests can search the text a
        // user would see for the file name.
        return utils::error_detail(std::current_exception(), utils::ErrorDetailForm::MessageBox)
            .toStdString();
    }
    return "(no failure)";
}

} // namespace

TEST(SettingsStore, MissingFileIsAnEmptyObjectAndSavesTwice) {
    TempFolder folder;
    SettingsFile store(folder / "config.json", folder.path());
    EXPECT_FALSE(store.exists());
    EXPECT_EQ(store.root().dump_to_string(true), "{}");
    OptionalFileTime expected;
    store.entry("a").assign(JsonNode::new_int64(1));
    // On success save writes the new file time into expected, and the next save needs that value
    // as its record.
    store.save(expected, "kavel_export_esg");
    EXPECT_TRUE(store.exists());
    EXPECT_EQ(expected, store.file_time());
    EXPECT_EQ(names_in(folder / "AutoBackups"), std::set<std::string>{})
        << "nothing to back up the first time";
    store.entry("b").assign(JsonNode::new_int64(2));
    store.entry("a").assign(JsonNode::new_int64(3));
    store.save(expected, "kavel_export_esg");
    // The expected text uses three-space indentation and lists b before a, the order in which the
    // two entries were last assigned.
    EXPECT_EQ(read_file(folder / "config.json"), "{\n   \"b\": 2,\n   \"a\": 3\n}\n");
    const auto backups = names_in(folder / "AutoBackups");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(backups.begin()->ends_with(" config.json")) << *backups.begin();
    // The backup holds the content from before this save, under a name that ends in " config.json"
    // after a prefix.
    EXPECT_EQ(read_file(folder / "AutoBackups" / *backups.begin()), "{\n   \"a\": 1\n}\n");
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"AutoBackups", "config.json"}))
        << "no temporary left";
}

TEST(SettingsStore, OutsideChangesRefuseTheSave) {
    TempFolder folder;
    const fs::path file = folder / "config.json";
    write_file(file, "{\"v\": 1}\n");
    const std::string saved = read_file(file);

    struct Case {
        const char* name;
        std::function<void()> between_load_and_save;
        std::function<void()> while_writing;
        const char* message;
    };
    const Case cases[] = {
        {"changed before the save",
         [&] {
             write_file(file, "{\"v\": 2}\n");
             touch_later(file);
         },
         nullptr, " : detected timestamp change.\nWill not save."},
        {"changed while writing", nullptr,
         [&] {
             write_file(file, "{\"v\": 3}\n");
             touch_later(file);
         },
         " has changed.\nWill not update, reloading from disk instead."},
        {"deleted while writing", nullptr, [&] { fs::remove(file); },
         " did exist but has been deleted.\nWill not update, reloading blank file from disk instead."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same file content, so earlier cases cannot leak into it.
        write_file(file, saved);
        OptionalFileTime record;
        SettingsFile store(file, folder.path());
        // record is taken from the first load; in the first case the file then changes and the
        // store is reloaded, so only record still holds the older time.
        record = store.file_time();
        if (c.between_load_and_save) {
            c.between_load_and_save();
            store = SettingsFile(file, folder.path()); // opened again for the save, the record is older
        }
        const std::string before = fs::exists(file) ? read_file(file) : "";
        // The hook is global and is cleared right after the save, so a case cannot leave it set
        // for later tests.
        testing_hooks::after_temporary_written = c.while_writing;
        store.entry("v").assign(JsonNode::new_int64(99));
        const std::string failure = failure_of([&] { store.save(record, "kavel_export_esg"); });
        testing_hooks::after_temporary_written = nullptr;
        // Every refusal message has the full file path directly followed by the case's text.
        EXPECT_NE(failure.find((file.string() + c.message)), std::string::npos) << failure;
        if (fs::exists(file)) {
            EXPECT_EQ(read_file(file).find("99"), std::string::npos) << "nothing written";
        }
        // Only config.json and AutoBackups may remain, so a leftover temporary makes the total
        // larger than this sum.
        EXPECT_EQ(names_in(folder.path()).count("config.json") + names_in(folder.path()).count("AutoBackups"),
                  names_in(folder.path()).size())
            << "no temporary left";
    }
}

TEST(SettingsStore, UnreadableFilesNameTheFile) {
    TempFolder folder;
    const fs::path file = folder / "config.json";
    write_file(file, "{\"a\": 1,");
    // A truncated JSON object must fail in the constructor with a parse message that gives line
    // and column and names the file.
    const std::string parse = failure_of([&] { SettingsFile store(file, folder.path()); });
    EXPECT_NE(parse.find("Error parsing file, line 1 column"), std::string::npos) << parse;
    EXPECT_NE(parse.find("\nFilename: " + file.string()), std::string::npos) << parse;

    fs::remove(file);
    // A folder at the file's path exists but cannot be read as a file, so loading must still
    // report an error.
    fs::create_directory(file); // exists, but is no file that can be read
    const std::string open = failure_of([&] { SettingsFile store(file, folder.path()); });
    EXPECT_NE(open.find("Error"), std::string::npos) << open;
    OptionalFileTime none;
    // A store constructed from a path alone refuses to save with std::logic_error.
    EXPECT_THROW(SettingsFile(folder / "other.json").save(none, "x"), std::logic_error);
}

TEST(SettingsStore, Version5ConfigurationMovesOnce) {
    utils::ErrorConsole* console = utils::ErrorConsole::instance();
    console->slotClear();
    // This test uses the real configuration location, so it removes the new file before starting
    // and again at the end.
    const fs::path new_path = config_path();
    // The older location is found by going three levels up from the new file.
    const fs::path old_folder =
        new_path.parent_path().parent_path().parent_path() / "Brennwick" / "Kavel Export ESG";
    fs::create_directories(old_folder);
    write_file(old_folder / "config.json", "{\"old\": true}\n");
    fs::remove(new_path);

    // The old file starts readable by everyone, so the 0600 checks below show that the move
    // tightened it.
    fs::permissions(old_folder / "config.json", fs::perms(0644));
    migrate_version5_config();
    EXPECT_EQ(read_file(new_path), "{\"old\": true}\n");
    EXPECT_EQ(mode_of(new_path), 0600u) << "the moved file holds the passwords";
    EXPECT_EQ(mode_of(new_path.parent_path()), 0700u);
    EXPECT_FALSE(fs::exists(old_folder / "config.json"));
    EXPECT_TRUE(fs::exists(old_folder / "config-migrated-to-v6.json"));
    EXPECT_EQ(mode_of(old_folder / "config-migrated-to-v6.json"), 0600u) << "the kept copy holds them too";
    // The event loop is pumped a few times before the console text is read, so messages delivered
    // through it can arrive.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(console->text(), QString());

    // Both present, for example when the user restored the old file.
    write_file(old_folder / "config.json", "{\"old\": 2}\n");
    // With both files present, the migration must warn on the console and leave the new file as it
    // was.
    migrate_version5_config();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(
        console->text().contains(QStringLiteral("Config files exist in BOTH the old and new locations")));
    EXPECT_EQ(read_file(new_path), "{\"old\": true}\n");
    console->slotHide();
    fs::remove(new_path);
}

TEST(SettingsStore, OnlyTheOwnerMayReadTheProgramsSettings) {
    // As an older version left them: readable by everyone.
    const fs::path folder = settings_folder();
    const fs::path file = config_path();
    const fs::path backups = folder / "AutoBackups";
    fs::create_directories(backups);
    // Folders and files start at 0755 and 0644, so each check below shows that saving tightened
    // them.
    fs::permissions(folder, fs::perms(0755));
    fs::permissions(backups, fs::perms(0755));
    write_file(file, "{\"v\": 1}\n");
    fs::permissions(file, fs::perms(0644));
    const fs::path old_backup = backups / "2024-03-07 14.05.09.123 config.json";
    write_file(old_backup, "{}\n");
    fs::permissions(old_backup, fs::perms(0644));

    std::set<unsigned> temporary_modes;
    // Temporaries are recognised by their "~$" prefix, and their modes are recorded at the moment
    // the hook runs.
    testing_hooks::after_temporary_written = [&] {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().starts_with("~$"))
                temporary_modes.insert(mode_of(entry.path()));
    };
    // Each save starts from a fresh load whose file time is the record, so both pass the timestamp
    // check.
    for (int save = 2; save <= 3; ++save) {
        SettingsFile store(file, folder);
        OptionalFileTime expected = store.file_time();
        store.entry("v").assign(JsonNode::new_int64(save));
        store.save(expected, "kavel_export_esg");
    }
    testing_hooks::after_temporary_written = nullptr;

    EXPECT_EQ(read_file(file), "{\n   \"v\": 3\n}\n");
    EXPECT_EQ(mode_of(file), 0600u);
    // Every temporary seen while the hook ran had mode 0600.
    EXPECT_EQ(temporary_modes, std::set<unsigned>{0600u});
    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(mode_of(backups), 0700u);
    const std::set<std::string> names = names_in(backups);
    // Two saves within one millisecond share a backup name.
    EXPECT_GE(names.size(), 2u) << "the old backup and the new ones";
    // The backup that existed before is kept, and the loop below expects it tightened to 0600 as
    // well.
    EXPECT_EQ(names.count(old_backup.filename().string()), 1u);
    for (const std::string& name : names)
        EXPECT_EQ(mode_of(backups / name), 0600u) << name;

    // A configuration elsewhere is private too, but its folder is the user's and keeps its mode.
    TempFolder elsewhere;
    fs::permissions(elsewhere.path(), fs::perms(0755));
    SettingsFile other(elsewhere / "config.json", elsewhere.path());
    OptionalFileTime none;
    other.save(none, "kavel_export_esg");
    EXPECT_EQ(mode_of(elsewhere / "config.json"), 0600u);
    // The file in a folder passed from elsewhere becomes 0600, but that folder keeps its 0755.
    EXPECT_EQ(mode_of(elsewhere.path()), 0755u);

    fs::remove(file);
    fs::remove_all(backups);
}
