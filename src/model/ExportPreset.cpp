#include "model/ExportPreset.h"

namespace tavrin {

const QList<ExportPreset>& ExportPreset::all() {
    static const QList<ExportPreset> presets{
        {QStringLiteral("shopee"),
         QStringLiteral("Shopee Video"),
         {0.10, 0.22, 0.06},
         QStringLiteral("Leaves room at the bottom for the product card and caption.")},
        {QStringLiteral("tiktok"),
         QStringLiteral("TikTok / TikTok Shop"),
         {0.10, 0.24, 0.08},
         QStringLiteral("Leaves room for the caption and the right-hand buttons.")},
        {QStringLiteral("lazada"),
         QStringLiteral("Lazada"),
         {0.10, 0.20, 0.06},
         QStringLiteral("Leaves room at the bottom for the product card.")},
        {QStringLiteral("reels"),
         QStringLiteral("Facebook / Instagram Reels"),
         {0.12, 0.24, 0.08},
         QStringLiteral("Leaves room for the caption and the right-hand buttons.")},
        {QStringLiteral("custom"),
         QStringLiteral("Custom"),
         {0.06, 0.10, 0.05},
         QStringLiteral("Portrait MP4 with modest margins.")},
    };
    return presets;
}

ExportPreset ExportPreset::presetForID(const QString& id) {
    for (const ExportPreset& preset : all()) {
        if (preset.id == id)
            return preset;
    }
    return all().last();
}

} // namespace tavrin
