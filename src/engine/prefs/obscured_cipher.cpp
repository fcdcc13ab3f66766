/*
 * Turns a 32-byte master key, kept in a file or made for one run, into a cipher that hides entry
 * names and seals entry contents. LoadOrCreate() reads the key file and, when it is absent or
 * damaged, writes a new one, looping so that processes starting together end up with the same key.
 * The constructor derives two separate keys from the master: KeyId() uses one to map a name to an
 * id, while Seal() and Open() use the other and bind each payload to its id. libsodium must be
 * initialised first, which both factory functions see to.
 */
#include "engine/prefs/private/obscured_cipher.h"

#include "engine/core/error.h"
#include "engine/core/log.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::prefs_detail {
namespace {

// A recognisable header keeps a truncated or foreign file from being taken for a key.
constexpr std::array<std::uint8_t, 4> KeyFileMagic = {'K', 'A', 'P', '1'};
// The file is exactly 36 bytes: the 4-byte header and then the 32-byte key.
constexpr std::size_t KeyFileBytes = KeyFileMagic.size() + 32;
// The context feeds into both derived keys, so changing it makes every stored id and payload
// unusable even with the same key file. The extra element holds the terminating zero.
constexpr char KdfContext[crypto_kdf_CONTEXTBYTES + 1] = "KAprefs_";

// The key file and the key arrays use a plain 32, so the build must stop if the library's sizes
// differ.
static_assert(crypto_kdf_KEYBYTES == 32 && crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);

// The static makes initialisation run once per process. sodium_init() returns 1 when the library
// was already initialised, so only a negative result is a failure.
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) {
        Log::Error("preferences: the cryptography library failed to start; obscured values are not kept");
    }
    return ready;
}

// write() may take fewer bytes than asked, so the loop moves on by what was accepted and repeats
// after an interrupting signal. A result of zero counts as failure, which prevents an endless
// loop.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The caller replaces the key on Missing and Damaged but gives up on Failed, because a file that
// could not be read may still hold a good key.
enum class ReadResult { Ok, Missing, Damaged, Failed };

ReadResult ReadKeyFile(const std::string& path, std::array<std::uint8_t, 32>& key) {
    // Non-blocking, so a FIFO in the key's place cannot hang the start; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // With O_NOFOLLOW a symbolic link in the key's place gives ELOOP. It is treated as damage,
        // so the link itself is moved aside and its target is never read.
        return errno == ENOENT ? ReadResult::Missing
                               : (errno == ELOOP ? ReadResult::Damaged : ReadResult::Failed);
    }
    struct stat info {};
    // One byte more than a valid file, so that an overlong file shows: it reads as 37 bytes and
    // fails the size test, where a 36-byte buffer would hide the excess.
    std::array<std::uint8_t, KeyFileBytes + 1> buffer{};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return ReadResult::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadResult::Damaged;
    }
    // The key must stay the owner's alone, whatever widened it.
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0600) == 0) {
        Log::Line("preferences: key file " + path + " was readable by others; made it owner-only");
    }
    const ssize_t size = ::read(fd, buffer.data(), buffer.size());
    // close() may change errno, and the caller prints it for a failed read.
    const int readError = errno;
    ::close(fd);
    if (size < 0) {
        // An I/O error says nothing about the key itself: never replace a key we could not read.
        errno = readError;
        return ReadResult::Failed;
    }
    if (size != static_cast<ssize_t>(KeyFileBytes) ||
        std::memcmp(buffer.data(), KeyFileMagic.data(), KeyFileMagic.size()) != 0) {
        sodium_memzero(buffer.data(), buffer.size());
        return ReadResult::Damaged;
    }
    std::memcpy(key.data(), buffer.data() + KeyFileMagic.size(), key.size());
    sodium_memzero(buffer.data(), buffer.size());
    return ReadResult::Ok;
}

// Writes a new key under a temporary name and links it into place, so a crash never leaves a partial
// key file and two processes starting at once agree on one key. False when another key won the race.
Result<bool> CreateKeyFile(const std::string& path, const std::array<std::uint8_t, 32>& key) {
    // The process id keeps processes that start together off each other's temporary file. A
    // leftover with the same name is removed first, or O_EXCL would make the open fail.
    const std::string temporary = path + ".new-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Error::Of(ErrorCode::Store, std::strerror(errno));
    }
    std::array<std::uint8_t, KeyFileBytes> buffer{};
    std::memcpy(buffer.data(), KeyFileMagic.data(), KeyFileMagic.size());
    std::memcpy(buffer.data() + KeyFileMagic.size(), key.data(), key.size());
    // Mode, contents and sync all come before the link, so the final name never refers to a key
    // that is not yet on disk. fchmod sets the exact mode whatever the umask took away.
    const bool written =
        ::fchmod(fd, 0600) == 0 && WriteAll(fd, buffer.data(), buffer.size()) && ::fsync(fd) == 0;
    sodium_memzero(buffer.data(), buffer.size());
    ::close(fd);
    bool linked = false;
    std::optional<Error> failure;
    // link() fails with EEXIST when the path is taken, whereas rename() would overwrite the key
    // another process has just put there. That case is no error: the function returns false and
    // the caller reads the other key.
    if (written && ::link(temporary.c_str(), path.c_str()) == 0) {
        linked = true;
    } else if (!written || errno != EEXIST) {
        failure = Error::Of(ErrorCode::Store, std::strerror(errno));
    }
    ::unlink(temporary.c_str());
    if (failure) {
        return *failure;
    }
    if (linked) {
        // Syncing the folder makes the new name itself survive a crash; its result is ignored
        // because the key is already in place. A path without a slash gives an empty folder, since
        // npos + 1 is 0, and "." is opened instead.
        const std::string folder = path.substr(0, path.find_last_of('/') + 1);
        if (const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return linked;
}

std::string AsideName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Two damaged keys within a second must not land on the same name and overwrite each other.
    const std::string base = path + ".corrupt-" + stamp;
    std::string aside = base;
    struct stat info {};
    // lstat() also sees dangling links, so such a name counts as taken. The first clash gets the
    // suffix "-2", the next "-3".
    for (int n = 2; ::lstat(aside.c_str(), &info) == 0; ++n) {
        aside = base + "-" + std::to_string(n);
    }
    return aside;
}

} // namespace

// Subkey numbers 1 and 2 give independent keys for ids and for sealing. They are part of the
// stored format: swapping them would orphan every saved entry. The master is not kept in the
// object.
ObscuredCipher::ObscuredCipher(const Key& master) {
    crypto_kdf_derive_from_key(_idKey.data(), _idKey.size(), 1, KdfContext, master.data());
    crypto_kdf_derive_from_key(_sealKey.data(), _sealKey.size(), 2, KdfContext, master.data());
}

ObscuredCipher::~ObscuredCipher() {
    sodium_memzero(_idKey.data(), _idKey.size());
    sodium_memzero(_sealKey.data(), _sealKey.size());
}

// Returns null when the library, the reading, the moving aside or the creation fails, or when
// three rounds bring no key. Each failure is logged, and the local master is wiped once a cipher
// has been built from it.
std::unique_ptr<ObscuredCipher> ObscuredCipher::LoadOrCreate(const std::string& path) {
    if (!SodiumReady()) {
        return nullptr;
    }
    Key master{};
    // More than one round only when the file was damaged or another process created the key first.
    for (int attempt = 0; attempt < 3; ++attempt) {
        switch (ReadKeyFile(path, master)) {
        case ReadResult::Ok: {
            std::unique_ptr<ObscuredCipher> cipher(new ObscuredCipher(master));
            sodium_memzero(master.data(), master.size());
            return cipher;
        }
        case ReadResult::Failed:
            Log::Error("preferences: cannot read key file " + path + ": " + std::strerror(errno));
            return nullptr;
        case ReadResult::Damaged: {
            const std::string aside = AsideName(path);
            // Moving the file frees the path for the new key and keeps the old bytes. Without
            // this, link() would find the path taken in each round.
            if (std::rename(path.c_str(), aside.c_str()) != 0) {
                Log::Error("preferences: key file " + path + " is damaged and cannot be moved aside");
                return nullptr;
            }
            Log::Error("preferences: key file " + path + " is damaged; kept it as " + aside +
                       " and made a new key, so obscured values saved before read as absent");
            [[fallthrough]];
        }
        case ReadResult::Missing: {
            randombytes_buf(master.data(), master.size());
            const Result<bool> created = CreateKeyFile(path, master);
            if (created && *created) {
                std::unique_ptr<ObscuredCipher> cipher(new ObscuredCipher(master));
                sodium_memzero(master.data(), master.size());
                return cipher;
            }
            // This key never became the file's key, so it is dropped; after a lost race the next
            // round reads the winner's.
            sodium_memzero(master.data(), master.size());
            if (!created) {
                Log::Error("preferences: cannot create key file " + path + ": " + created.GetError().message);
                return nullptr;
            }
            break; // someone else's key is in place now: read it
        }
        }
    }
    Log::Error("preferences: cannot settle on a key file at " + path);
    return nullptr;
}

// The master is written nowhere, so entries sealed with this cipher cannot be opened by one made
// from another key.
std::unique_ptr<ObscuredCipher> ObscuredCipher::Ephemeral() {
    if (!SodiumReady()) {
        return nullptr;
    }
    Key master{};
    randombytes_buf(master.data(), master.size());
    std::unique_ptr<ObscuredCipher> cipher(new ObscuredCipher(master));
    sodium_memzero(master.data(), master.size());
    return cipher;
}

// A keyed hash gives the same id for the same name, so a row can be found without storing its name
// in clear. Another master key gives different ids.
ObscuredCipher::Id ObscuredCipher::KeyId(std::string_view name) const {
    Id id{};
    crypto_generichash(id.data(), id.size(), reinterpret_cast<const unsigned char*>(name.data()), name.size(),
                       _idKey.data(), _idKey.size());
    return id;
}

// The result is the 24-byte nonce, the ciphertext and a 16-byte tag, so 9 plain bytes become 49.
// The nonce is random on each call, so sealing the same value twice gives different bytes.
std::vector<std::uint8_t> ObscuredCipher::Seal(const Id& id, std::span<const std::uint8_t> plain) const {
    constexpr std::size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    std::vector<std::uint8_t> sealed(nonceBytes + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    randombytes_buf(sealed.data(), nonceBytes);
    unsigned long long sealedBytes = 0;
    // The id goes in as associated data: it is not stored in the payload, but Open() must be given
    // the same one. A payload copied under another id therefore fails to open.
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + nonceBytes, &sealedBytes, plain.data(),
                                               plain.size(), id.data(), id.size(), nullptr, sealed.data(),
                                               _sealKey.data());
    sealed.resize(nonceBytes + sealedBytes);
    return sealed;
}

std::optional<std::vector<std::uint8_t>> ObscuredCipher::Open(std::span<const std::uint8_t> id,
                                                              std::span<const std::uint8_t> sealed) const {
    constexpr std::size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    constexpr std::size_t tagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // Anything under 40 bytes cannot hold a nonce and a tag. Testing this first keeps the unsigned
    // subtraction below from wrapping to a huge size; exactly 40 bytes is an empty plaintext.
    if (id.size() != IdBytes || sealed.size() < nonceBytes + tagBytes) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> plain(sealed.size() - nonceBytes - tagBytes);
    unsigned long long plainBytes = 0;
    // A nonzero result means the tag did not match: the payload was altered, or the id or the key
    // is a different one.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.data(), &plainBytes, nullptr, sealed.data() + nonceBytes, sealed.size() - nonceBytes,
            id.data(), id.size(), sealed.data(), _sealKey.data()) != 0) {
        return std::nullopt;
    }
    plain.resize(plainBytes);
    return plain;
}

} // namespace engine::prefs_detail
