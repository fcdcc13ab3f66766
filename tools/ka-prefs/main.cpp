// ka-prefs: lists, reads and edits the plain and obscured preference stores of a data folder.

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/obscured_prefs.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/preferences.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

// Scripts see these numbers and the usage text lists them, so a change here has to be made there
// too.
constexpr int ExitOk = 0;
constexpr int ExitAbsent = 1;
constexpr int ExitUsage = 2;
constexpr int ExitStore = 3;
// A well-formed command with a value the store cannot take: no need to repeat the usage text.
constexpr int ExitBadValue = 4;

constexpr const char* Usage = R"(usage: ka-prefs [--data-dir DIR] COMMAND
  list                                   every value of both stores
  get STORE KEY                          print one value (exit status 1 when absent)
  set STORE KEY VALUE [--type TYPE]      write a value; TYPE is int, float or string (the obscured
                                         store holds int and float); without --type an existing
                                         key keeps its type and a new one is int, float or string
                                         by what VALUE parses as
  delete STORE KEY                       remove one value
  delete-all STORE                       remove every value of one store
STORE is plain or obscured. DIR defaults to $XDG_DATA_HOME/knuckle-alley or
~/.local/share/knuckle-alley.
Exit status: 0 done, 1 no such value, 2 bad command line, 3 no usable store, 4 bad value.
)";

enum class Store { Plain, Obscured };

// The command line once split up. An empty dataDir means the option was not given, because Parse
// refuses an empty folder, and Run then takes the default one. The command itself is words[0].
struct Arguments {
    std::string dataDir;
    std::optional<std::string> type;
    std::vector<std::string> words;
};

// Prints to standard error and hands the code back, so a caller can report and leave in one return
// statement. Only a bad command line brings the usage text with it.
int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "ka-prefs: %s\n", message.c_str());
    if (code == ExitUsage) {
        std::fputs(Usage, stderr);
    }
    return code;
}

// Sorts the arguments into options and words; options may stand before, between or after the
// words. "--data-dir=/tmp/a get plain k" gives dataDir "/tmp/a" and the words get, plain and k.
// Whether the words make a valid command is left to Run.
engine::Result<Arguments> Parse(int argc, char** argv) {
    Arguments args;
    // `value` says what is missing here; the loop then returns it.
    std::string error;
    // Captures error by reference, so the message is whatever was set last before the call.
    auto fail = [&] { return engine::Error::Of(engine::ErrorCode::BadInput, error); };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes both "--type=int" and "--type int". The second form moves the loop's own i
        // forward, so that the value is not read again as a word. No result means either another
        // argument or a missing value; only the latter sets error.
        auto value = [&](std::string_view option) -> std::optional<std::string> {
            if (arg.starts_with(std::string(option) + "=")) {
                return std::string(arg.substr(option.size() + 1));
            }
            if (arg == option) {
                if (i + 1 < argc) {
                    return std::string(argv[++i]);
                }
                error = std::string(option) + " needs a value";
            }
            return std::nullopt;
        };
        if (auto dir = value("--data-dir")) {
            // An empty folder (an unset variable in a script) must never fall back to the real save.
            if (dir->empty()) {
                error = "--data-dir needs a folder";
                return fail();
            }
            args.dataDir = *dir;
        } else if (auto type = value("--type")) {
            // The type's name is not checked here: an empty or unknown one is refused by Set.
            args.type = *type;
        } else if (!error.empty()) {
            // Has to come after both value() calls and before the dash test: a trailing "--type"
            // would otherwise be reported as an unknown option instead of one that needs a value.
            return fail();
        } else if (arg == "--") {
            // Everything after "--" is a word, so a key or text may begin with a dash: "set plain
            // k -- -abc" passes "-abc" as the value. The inner loop uses up i, which ends the
            // outer one too.
            for (++i; i < argc; ++i) {
                args.words.emplace_back(argv[i]);
            }
        } else if (arg.size() > 1 && arg[0] == '-' && !std::isdigit(static_cast<unsigned char>(arg[1])) &&
                   arg[1] != '.') {
            error = "unknown option " + std::string(arg);
            return fail();
        } else {
            // Negative numbers such as "-5" and "-.5" come here without needing "--", and so does
            // a lone "-".
            args.words.emplace_back(arg);
        }
    }
    return args;
}

// The whole text must be the number. from_chars skips no leading space, takes no plus sign and
// reports overflow, so "-7" is read while "12x", " 12", "+12" and an empty text give nothing.
std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? std::optional(value)
                                                                                  : std::nullopt;
}

// As strict as ParseInt, with one more test: from_chars also reads "inf" and "nan", which isfinite
// turns down.
std::optional<float> ParseFloat(std::string_view text) {
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() && std::isfinite(value)
               ? std::optional(value)
               : std::nullopt;
}

// The last line takes the value to be a string; a further kind in PrefValue needs its own branch
// before it, or std::get throws.
std::string FormatValue(const engine::PrefValue& value) {
    if (const int* i = std::get_if<int>(&value)) {
        return std::to_string(*i);
    }
    if (const float* f = std::get_if<float>(&value)) {
        char text[32];
        // Without a precision to_chars writes the shortest text that reads back as the same float,
        // so 0.1f prints as "0.1". It adds no terminating zero, hence the string built from two
        // pointers.
        const auto result = std::to_chars(text, text + sizeof text, *f);
        return std::string(text, result.ptr);
    }
    return std::get<std::string>(value);
}

// Keeps one entry on one line of the listing whatever its key or text holds.
std::string Escape(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '\\':
            // Doubled so that the escapes stay unambiguous: a real newline is listed as \n, a
            // backslash followed by an n as \\n.
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would
            // count as negative and be escaped. With it they pass unchanged, and 0x1b becomes
            // \x1b.
            if (static_cast<unsigned char>(c) < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(c));
                escaped += code;
            } else {
                escaped += c;
            }
        }
    }
    return escaped;
}

// Only the obscured store reports unreadable entries; for the plain one the count is left
// untouched, so the caller must set it to 0 first.
std::vector<engine::PrefEntry> Entries(Store store, int* unreadable = nullptr) {
    return store == Store::Plain ? engine::PlayerPrefs::List() : engine::ObscuredPrefs::List(unreadable);
}

// Searches the listing because that gives the value together with its kind, which Set needs to
// keep a key's type. The list is a temporary, so the value can be moved out of it.
std::optional<engine::PrefValue> Find(Store store, const std::string& key) {
    for (engine::PrefEntry& entry : Entries(store)) {
        if (entry.key == key) {
            return std::move(entry.value);
        }
    }
    return std::nullopt;
}

// Prints store, kind, key and value separated by tabs; Escape turns tabs inside a key or value
// into \t, so a line splits into exactly four fields.
int List() {
    for (const Store store : {Store::Plain, Store::Obscured}) {
        int unreadable = 0;
        for (const engine::PrefEntry& entry : Entries(store, &unreadable)) {
            std::printf("%s\t%s\t%s\t%s\n", store == Store::Plain ? "plain" : "obscured",
                        engine::PrefKindName(entry.value), Escape(entry.key).c_str(),
                        Escape(FormatValue(entry.value)).c_str());
        }
        // A note on standard error only: the listing still counts as done and the exit status
        // stays 0.
        if (unreadable > 0) {
            std::fprintf(stderr, "ka-prefs: %d obscured entries do not decrypt with this folder's key\n",
                         unreadable);
        }
    }
    return ExitOk;
}

// Prints the value as it is, without the escapes of List, so a text with line breaks covers
// several lines. An empty string prints an empty line with status 0, which sets it apart from an
// absent key.
int Get(Store store, const std::string& key) {
    const std::optional<engine::PrefValue> value = Find(store, key);
    if (!value) {
        return Fail(ExitAbsent, "no " + std::string(store == Store::Plain ? "plain" : "obscured") +
                                    " value \"" + key + "\"");
    }
    std::printf("%s\n", FormatValue(*value).c_str());
    return ExitOk;
}

// Settles the type first, from the option, then the existing value, then the look of the text, and
// only then parses the text as that type. Nothing is written when the text does not fit.
int Set(Store store, const std::string& key, const std::string& text, std::optional<std::string> type) {
    if (!type) {
        if (const std::optional<engine::PrefValue> existing = Find(store, key)) {
            // A string key given "5" therefore stays a string, and an int key given "1.5" is
            // refused rather than turned into a float.
            type = engine::PrefKindName(*existing);
        } else {
            // The int test has to come first, since ParseFloat takes "5" as well. "5" becomes an
            // int, "5.0" a float and "5x" a string; 3000000000 is too large for an int and becomes
            // a float.
            type = ParseInt(text) ? "int" : ParseFloat(text) ? "float" : "string";
        }
    }
    if (*type == "int") {
        const std::optional<int> value = ParseInt(text);
        if (!value) {
            return Fail(ExitBadValue, "\"" + text + "\" is not an int (pass --type float for a float)");
        }
        store == Store::Plain ? engine::PlayerPrefs::SetInt(key, *value)
                              : engine::ObscuredPrefs::SetInt(key, *value);
    } else if (*type == "float") {
        const std::optional<float> value = ParseFloat(text);
        if (!value) {
            return Fail(ExitBadValue, "\"" + text + "\" is not a finite float");
        }
        store == Store::Plain ? engine::PlayerPrefs::SetFloat(key, *value)
                              : engine::ObscuredPrefs::SetFloat(key, *value);
    } else if (*type == "string" && store == Store::Plain) {
        engine::PlayerPrefs::SetString(key, text);
    } else {
        // Reached by unknown type names and by strings meant for the obscured store, including a
        // new key whose text is no number.
        return Fail(ExitBadValue, "the " + std::string(store == Store::Plain ? "plain" : "obscured") +
                                      " store cannot hold type \"" + *type + "\"");
    }
    return ExitOk;
}

int Delete(Store store, const std::string& key) {
    // Asked before the deletion, as the key cannot be found afterwards. It only decides the exit
    // status; DeleteKey is called either way.
    const bool present =
        store == Store::Plain ? engine::PlayerPrefs::HasKey(key) : Find(store, key).has_value();
    store == Store::Plain ? engine::PlayerPrefs::DeleteKey(key) : engine::ObscuredPrefs::DeleteKey(key);
    return present ? ExitOk : Fail(ExitAbsent, "no value \"" + key + "\" to delete");
}

// Checks the whole command line before it looks at the data folder, so a mistyped command opens no
// store.
int Run(const Arguments& args) {
    const std::vector<std::string>& w = args.words;
    if (w.empty()) {
        return Fail(ExitUsage, "no command");
    }
    const std::string& command = w[0];
    // Counts the command word too: "list" is 1, "delete-all STORE" 2, "get STORE KEY" 3, "set
    // STORE KEY VALUE" 4. An unknown command also gets 3 but is turned away before the number is
    // used.
    const std::size_t wanted = command == "list" ? 1 : command == "delete-all" ? 2 : command == "set" ? 4 : 3;
    if (command != "list" && command != "get" && command != "set" && command != "delete" &&
        command != "delete-all") {
        return Fail(ExitUsage, "unknown command \"" + command + "\"");
    }
    if (w.size() != wanted) {
        return Fail(ExitUsage, "wrong number of arguments for " + command);
    }
    if (args.type && command != "set") {
        return Fail(ExitUsage, "--type only goes with set");
    }
    // Stays empty only for list, which covers both stores; the other commands have passed the
    // check below, so they may dereference it.
    std::optional<Store> store;
    if (wanted > 1) {
        store = w[1] == "plain"      ? std::optional(Store::Plain)
                : w[1] == "obscured" ? std::optional(Store::Obscured)
                                     : std::nullopt;
        if (!store) {
            return Fail(ExitUsage, "unknown store \"" + w[1] + "\" (plain or obscured)");
        }
    }

    const std::string dir = args.dataDir.empty() ? engine::DefaultDataDir() : args.dataDir;
    if (dir.empty()) {
        return Fail(ExitStore, "no data folder; pass --data-dir");
    }
    // Only writing may create a store: a mistyped folder should not look like an empty save.
    struct stat info {};
    const std::string storeFile = dir + "/" + engine::Preferences::StoreFileName;
    if (command != "set" && ::stat(storeFile.c_str(), &info) != 0) {
        return Fail(ExitStore, "no store in " + dir);
    }
    if (!engine::Preferences::Open(dir)) {
        return Fail(ExitStore, "cannot open the store in " + dir);
    }
    // From here to Close the commands leave their status in code instead of returning, so that the
    // store is closed after a failed one too.
    int code = ExitOk;
    if (command == "list") {
        code = List();
    } else if (command == "get") {
        code = Get(*store, w[2]);
    } else if (command == "set") {
        code = Set(*store, w[2], w[3], args.type);
    } else if (command == "delete") {
        code = Delete(*store, w[2]);
    } else {
        *store == Store::Plain ? engine::PlayerPrefs::DeleteAll() : engine::ObscuredPrefs::DeleteAll();
    }
    engine::Preferences::Close();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    // The store's own log lines are diagnostics: keep standard output for the values asked for.
    engine::Log::SetEcho(false);
    engine::Log::AddSink([](engine::Log::Level level, std::string_view text) {
        const char* prefix = level == engine::Log::Level::Error     ? "error: "
                             : level == engine::Log::Level::Warning ? "warning: "
                                                                    : "";
        // A string_view need not end in a zero, so its length is passed along with the pointer.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    });
    // Looked for ahead of Parse, so that help is given even when the rest of the command line is
    // faulty.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::fputs(Usage, stdout);
            return ExitOk;
        }
    }
    const engine::Result<Arguments> args = Parse(argc, argv);
    if (!args) {
        return Fail(ExitUsage, args.GetError().message);
    }
    return Run(*args);
}
