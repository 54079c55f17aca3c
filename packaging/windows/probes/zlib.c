/* zlib1.dll loads and round-trips a buffer. */
#include <stdio.h>
#include <string.h>
#include <zlib.h>

/* Both destination sizes start at their buffer's capacity because compress and uncompress read
   them as room available and write back the bytes produced; sizeof text counts the trailing NUL,
   so the round trip checks it too. */
int main(void)
{
    const char text[] = "Avaluació TAVEX: àèéíòóúç, àèéíòóúç, àèéíòóúç.";
    Bytef packed[256], unpacked[256];
    uLongf packedSize = sizeof packed, unpackedSize = sizeof unpacked;
    if (compress(packed, &packedSize, (const Bytef *)text, sizeof text) != Z_OK
        || uncompress(unpacked, &unpackedSize, packed, packedSize) != Z_OK
        || unpackedSize != sizeof text || memcmp(unpacked, text, sizeof text) != 0) {
        printf("zlib: round trip failed\n");
        return 1;
    }
    printf("zlib %s: %u bytes -> %lu -> back\n", zlibVersion(), (unsigned)sizeof text,
           (unsigned long)packedSize);
    return 0;
}
