// A project file may be edited by hand or damaged. Whatever reads as a document must write
// without an error and read back as an equal document, and every file name it holds (a
// copied recording, a thumbnail, the voiceover) is refused or stays inside its folder.

#include "fuzz/BrokenPromise.h"
#include "fuzz/ContainedName.h"
#include "model/DocumentCodingError.h"
#include "model/JSONCoding.h"
#include "model/StudioProject.h"

using namespace tavrin;

namespace {

const QString kFolder = QStringLiteral("/projects/current");

void expectNamesContained(const StudioProject& document) {
    for (const VideoAsset& asset : document.assets) {
        if (const AssetStorage::Managed* managed = asset.storage.asManaged())
            fuzz::expectStaysInside(kFolder, managed->relativePath);
        if (asset.thumbnailFile)
            fuzz::expectStaysInside(kFolder, *asset.thumbnailFile);
    }
    if (document.voiceover.audioFile)
        fuzz::expectStaysInside(kFolder, *document.voiceover.audioFile);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StudioProject document;
    try {
        document = decodeJSONDocument<StudioProject>(fuzz::inputBytes(data, size));
    } catch (const DocumentCodingError&) {
        return 0;
    }
    expectNamesContained(document);

    QByteArray written;
    try {
        written = encodeJSONDocument(document);
    } catch (const DocumentCodingError& error) {
        fuzz::brokenPromise("a document that reads also writes", error.detail());
    }
    try {
        fuzz::expect(decodeJSONDocument<StudioProject>(written) == document,
                     "a written document reads back equal");
    } catch (const DocumentCodingError& error) {
        fuzz::brokenPromise("a written document reads back", error.detail());
    }
    return 0;
}
