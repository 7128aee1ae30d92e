// league_keys.cpp: this board's signing key pair. The secret half lives in one
// file only its owner may read; it is never shown, logged or sent.
#include "league/league.h"

#include "platform/files.h"
#include "platform/folders.h"

#include <sodium.h>

#include <cstdio>

// Wipes the key when its holder goes out of scope; sodium_memzero is used because a plain memset
// before a free may be optimised away.
secret_key::~secret_key() { sodium_memzero(bytes.data(), bytes.size()); }

// Derives the public half from the secret one, as hex. The length is checked first because
// libsodium reads a full 64 bytes; a wrong length or a failed start gives an empty string.
std::string public_key_of(const secret_key& secret) {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    if (secret.bytes.size() != crypto_sign_SECRETKEYBYTES || sodium_init() < 0) return "";
    crypto_sign_ed25519_sk_to_pk(pk, (const unsigned char*)secret.bytes.data());
    return hex_of(pk, sizeof pk);
}

bool league_keygen(bool replace, std::string& public_hex, std::string& why) {
    // sodium_init returns 1 when already started, so only a negative result is a failure.
    if (sodium_init() < 0) {
        why = "the signing library cannot start";
        return false;
    }
    if (platform_file_exists(LEAGUE_SECRET_KEY) && !replace) {
        why = LEAGUE_SECRET_KEY + " is already there (--force makes a new pair; the roster must then change)";
        return false;
    }
    if (!platform_make_dir(LEAGUE_DIR)) {
        why = "cannot make " + LEAGUE_DIR;
        return false;
    }
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    secret_key secret;
    secret.bytes.assign((const char*)sk, sizeof sk);
    sodium_memzero(sk, sizeof sk);
    // The new key is written beside the old one and takes its place whole.
    std::string fresh = LEAGUE_SECRET_KEY + ".new";
    platform_remove(fresh);
    // The rename is tried only after the write succeeds, so a failed write leaves the old key in
    // place.
    bool ok = platform_write_private(fresh, secret.bytes, &why) && platform_rename(fresh, LEAGUE_SECRET_KEY, &why);
    if (!ok) {
        platform_remove(fresh);
        return false;
    }
    public_hex = hex_of(pk, sizeof pk);
    return true;
}

bool read_secret_key(secret_key& secret, std::string& why) {
    int mode = platform_file_mode(LEAGUE_SECRET_KEY);
    if (mode < 0) {
        why = "no " + LEAGUE_SECRET_KEY + ": run tv2edit league keygen";
        return false;
    }
    // Any group or other permission bit refuses the key: 0600 & 077 is 0 and passes, 0640 & 077 is
    // 040 and does not.
    if (mode & 077) {
        why = LEAGUE_SECRET_KEY + " may be read by others: chmod 600 it, or make a new pair";
        return false;
    }
    std::FILE* f = std::fopen(LEAGUE_SECRET_KEY.c_str(), "rb");
    if (!f) {
        why = LEAGUE_SECRET_KEY + " cannot be read";
        return false;
    }
    // One byte more than a key, so an overlong file reads as 65 bytes and is refused, not silently
    // cut to 64.
    char buf[crypto_sign_SECRETKEYBYTES + 1];
    size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    if (n != crypto_sign_SECRETKEYBYTES) {
        sodium_memzero(buf, sizeof buf);
        why = LEAGUE_SECRET_KEY + " is not a secret key";
        return false;
    }
    secret.bytes.assign(buf, n);
    sodium_memzero(buf, sizeof buf);
    return true;
}
