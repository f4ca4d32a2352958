#pragma once

#include "ai/http/HTTPRequest.h"
#include "model/StudioProject.h"
#include "model/support/QtPrinters.h"
#include "storage/support/DiagnosticsCapture.h"
#include "studio/StudioViewModel.h"
#include "studio/support/StudioTestEnvironment.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace tavrin::testing {

// An application object on fakes with the Anthropic provider chosen and keyed, and the
// vendor's reply shapes for the AI roads of the studio.
class AIRoadTest : public ::testing::Test {
public:
    // The model the Anthropic provider asks for by default; it has a list price of
    // $4 / $20 per million input / output tokens.
    static const QString kModel;

    // A messages reply whose answer text is `answer`.
    static QByteArray claudeReply(const QByteArray& answer, qint64 inputTokens = 1000,
                                  qint64 outputTokens = 500);
    // The answer of an analysis or concepts request with the named concepts.
    static QByteArray conceptsAnswer(const QStringList& names);

    // Records dated as a project file needs them.
    static FootageAnalysis analysisSaying(const QString& summary);
    static CachedEditingPlan savedPlan(const QString& signature = QString());

    static QJsonObject bodyOf(const HTTPRequest& request);
    // The prompt text and the number of stills of a messages request.
    static QString promptOf(const HTTPRequest& request);
    static int imageCountOf(const HTTPRequest& request);

protected:
    AIRoadTest();

    // The next messages request is answered with `answer`.
    void answerWith(const QByteArray& answer, qint64 inputTokens = 1000, qint64 outputTokens = 500);
    void removeKey();

    // A project with a product and, for each duration, a clip that has no file.
    static StudioProject projectWithClips(const QList<double>& durations);
    // The same with real one-second recordings in the project's "source" folder.
    StudioProject projectWithRecordings(int clipCount) const;
    // Puts the analysis question and confirms it as the user would.
    static void confirmAnalysis(StudioViewModel& studio);
    std::unique_ptr<StudioViewModel> open(const StudioProject& project);
    // Waits until no job is shown any longer.
    static bool waitForIdle(const StudioViewModel& studio);
    // Waits, running the event loop, until the fake vendor has received `count` requests.
    bool waitForRequests(int count) const;

    DiagnosticsCapture log;
    StudioTestEnvironment env;
    std::unique_ptr<AppState> app;
};

} // namespace tavrin::testing
