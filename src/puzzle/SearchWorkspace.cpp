/*
 * Sums the held blocks; one lent to a running search counts as zero.
 */
#include "puzzle/SearchWorkspace.h"

namespace tarvo {

size_t SearchWorkspace::bytes() const {
    size_t n = 0;
    for (const Block& b : blocks_) n += b.bytes;
    return n;
}

}  // namespace tarvo
