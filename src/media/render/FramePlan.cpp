/*
 * Derives a layer's output rectangle from its placement's corner and oriented size.
 */
#include "media/render/FramePlan.h"

namespace tavrin {

QRect FramePlan::Layer::area() const {
    return placement ? QRect(placement->destination, placement->orientedSize()) : QRect();
}

} // namespace tavrin
