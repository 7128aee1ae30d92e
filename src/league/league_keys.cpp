// league_keys.cpp: this board's signing key pair. The secret half lives in one
// file only its owner may read; it is never shown, logged or sent.
#include "league/league.h"

#include "platform/files.h"
#include "platform/folders.h"

#include <sodium.h>

#include <cstdio>

bool league_keygen(bool replace, std::string& public_hex, std::string& why) {
    if (sodium_init() < 0) {
        why = "the signing library cannot start";
        return false;
    }
    if (platform_file_exists(LEAGUE_SECRET_KEY) && !replace) {
        why = std::string(LEAGUE_SECRET_KEY) + " is already there (--force makes a new pair; the roster must then change)";
        return false;
    }
    if (!platform_make_dir(LEAGUE_DIR)) {
        why = std::string("cannot make ") + LEAGUE_DIR;
        return false;
    }
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    std::string secret((const char*)sk, sizeof sk);
    sodium_memzero(sk, sizeof sk);
    // The new key is written beside the old one and takes its place whole.
    std::string fresh = std::string(LEAGUE_SECRET_KEY) + ".new";
    platform_remove(fresh);
    bool ok = platform_write_private(fresh, secret, &why) && platform_rename(fresh, LEAGUE_SECRET_KEY, &why);
    sodium_memzero(secret.data(), secret.size());
    if (!ok) {
        platform_remove(fresh);
        return false;
    }
    public_hex = hex_of(pk, sizeof pk);
    return true;
}

bool read_secret_key(std::string& secret, std::string& why) {
    int mode = platform_file_mode(LEAGUE_SECRET_KEY);
    if (mode < 0) {
        why = std::string("no ") + LEAGUE_SECRET_KEY + ": run tv2edit league keygen";
        return false;
    }
    if (mode & 077) {
        why = std::string(LEAGUE_SECRET_KEY) + " may be read by others: chmod 600 it, or make a new pair";
        return false;
    }
    std::FILE* f = std::fopen(LEAGUE_SECRET_KEY, "rb");
    if (!f) {
        why = std::string(LEAGUE_SECRET_KEY) + " cannot be read";
        return false;
    }
    char buf[crypto_sign_SECRETKEYBYTES + 1];
    size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    if (n != crypto_sign_SECRETKEYBYTES) {
        sodium_memzero(buf, sizeof buf);
        why = std::string(LEAGUE_SECRET_KEY) + " is not a secret key";
        return false;
    }
    secret.assign(buf, n);
    sodium_memzero(buf, sizeof buf);
    return true;
}
