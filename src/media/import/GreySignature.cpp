#include "media/import/GreySignature.h"

#include <cstdlib>
#include <cstring>

namespace tavrin {

GreySignature GreySignature::of(const QImage& image) {
    GreySignature signature;
    if (image.isNull())
        return signature;
    const QImage grey = image.scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
    for (int row = 0; row < kSide; ++row)
        std::memcpy(signature.bytes.data() + row * kSide, grey.constScanLine(row), kSide);
    return signature;
}

double GreySignature::meanDifference(const GreySignature& other) const {
    int sum = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        sum += std::abs(int(bytes[i]) - int(other.bytes[i]));
    return static_cast<double>(sum) / static_cast<double>(bytes.size());
}

} // namespace tavrin
