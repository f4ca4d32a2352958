#pragma once

struct AVFrame;

namespace tavrin::fixtures {

// How far 8-bit 4:2:0 pictures of one size are from others, summed over as many pairs as
// are added: the peak signal-to-noise ratio of the planes asked for.
class PictureDifference {
public:
    enum class Planes { all, luma, chroma };

    explicit PictureDifference(Planes planes = Planes::all) : planes_(planes) {}

    void add(const AVFrame* picture, const AVFrame* reference);
    // In dB; infinite when every sample matched.
    double psnr() const;

private:
    Planes planes_;
    double squaredError_ = 0;
    double samples_ = 0;
};

} // namespace tavrin::fixtures
