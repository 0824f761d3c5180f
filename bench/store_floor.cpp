// The floor of `store_process open` as a whole process, for the
// side-by-side measurement (bench/side_by_side.py): the same data file read,
// deciphered and cut into views of its core block's pairs in raw OpenSSL and
// zlib calls (bench/raw_floor.h), without Qt and without the program's
// steps around them. Prints nothing; exits 0 when the file opens.
//
//   store_floor <Prefs.txt> <master password>
#include <cstdio>

#include "raw_floor.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: store_floor <Prefs.txt> <master password>\n");
        return 2;
    }
    rawfloor::Buffer stored;
    rawfloor::Opened opened;
    if (!rawfloor::readFile(argv[1], stored) || !rawfloor::open(stored, argv[2], opened)) {
        std::fprintf(stderr, "store_floor: %s does not open\n", argv[1]);
        return 1;
    }
    return 0;
}
