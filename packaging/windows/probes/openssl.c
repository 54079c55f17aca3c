/* libcrypto loads, and its SHA-256 and PBKDF2 (what SQLCipher uses) give
   the published results. */
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <stdio.h>
#include <string.h>

/* Writes two lowercase hex digits per byte, then sprintf's NUL, so `out` needs 2 × size + 1 bytes:
   65 for the 32-byte digest, 41 for the 20-byte key. */
static void hex(const unsigned char *bytes, unsigned size, char *out)
{
    for (unsigned i = 0; i < size; ++i)
        sprintf(out + 2 * i, "%02x", bytes[i]);
}

int main(void)
{
    unsigned char digest[32];
    unsigned size = 0;
    char text[65];
    /* Hashes the 3 bytes without a terminator; `size` receives the digest length. */
    if (!EVP_Digest("abc", 3, digest, &size, EVP_sha256(), NULL)) {
        printf("openssl: no SHA-256\n");
        return 1;
    }
    hex(digest, size, text);
    if (strcmp(text, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad") != 0) {
        printf("openssl: SHA-256(abc) = %s\n", text);
        return 1;
    }
    /* RFC 6070, second vector: PBKDF2-HMAC-SHA1, 2 iterations */
    unsigned char key[20];
    /* Password of 8 bytes, salt of 4 bytes, 2 iterations, 20-byte key. */
    if (!PKCS5_PBKDF2_HMAC_SHA1("password", 8, (const unsigned char *)"salt", 4, 2, 20, key)) {
        printf("openssl: no PBKDF2\n");
        return 1;
    }
    hex(key, 20, text);
    if (strcmp(text, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957") != 0) {
        printf("openssl: PBKDF2 = %s\n", text);
        return 1;
    }
    printf("%s: SHA-256 and PBKDF2 as published\n", OpenSSL_version(OPENSSL_VERSION));
    return 0;
}
