#pragma once

#include "model/VideoAsset.h"
#include "views/shared/RecordingsChooser.h"
#include "views/shared/WholeFieldText.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tavrin {

class AnalysisSummary;
class ClipRow;
class ConceptCard;
class DurationPicker;
class GrowingTextField;
class ProminentButton;
class SettingsCard;
struct StudioProject;
class StudioViewModel;
class ToneLabel;

// The inspector's Video tab: the product's details, the clips with import and removal, the
// footage analysis with its concepts, the editing style and Create Video, and the project's
// estimated AI spend. It shows the controller's state and redraws when it changes; every
// edit is an assignment of the project or a named controller operation. Its blocks are
// laid out one under another in the inspector's stack.
class VideoTab : public QWidget {
    Q_OBJECT
public:
    explicit VideoTab(StudioViewModel& studio, QWidget* parent = nullptr);

    // The panel Import Videos and Relink… open; the platform's file panel unless replaced.
    void setRecordingsChooser(RecordingsChooser chooser);

    QLineEdit& productNameField() const { return *productName_; }
    GrowingTextField& productDetailsField() const { return *productDetails_; }
    QLineEdit& productLinkField() const { return *productLink_; }
    QList<ClipRow*> clipRows() const { return clipRows_; }
    QPushButton& importButton() const { return *import_; }
    ProminentButton& analyzeButton() const { return *analyze_; }
    ToneLabel& providerLine() const { return *providerLine_; }
    // Present while the project has an analysis.
    AnalysisSummary* analysisSummary() const { return summary_; }
    QList<ConceptCard*> conceptCards() const { return conceptCards_; }
    QPushButton& generateConceptsButton() const { return *generateConcepts_; }
    QComboBox& templatePicker() const { return *templatePicker_; }
    ToneLabel& templateSummary() const { return *templateSummary_; }
    QComboBox& framingPicker() const { return *framingPicker_; }
    DurationPicker& durationPicker() const { return *durationPicker_; }
    ProminentButton& createVideoButton() const { return *createVideo_; }
    ToneLabel& createVideoCaption() const { return *createVideoCaption_; }
    QPushButton& newPlanButton() const { return *newPlan_; }
    ToneLabel& spendLine() const { return *spendLine_; }

    // The clip whose removal waits for the user's answer, and the question asked.
    const std::optional<VideoAsset>& removing() const { return removing_; }
    QMessageBox* removalDialog() const { return removalDialog_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeProductCard();
    QWidget* makeClipsCard();
    QWidget* makeConceptCard();
    QWidget* makeStyleCard();
    QWidget* makeCreateVideoCaption();
    void applySymbolIcons();

    void refresh(bool recheckFiles = false);
    // Whether a key is stored and which provider the AI features use: read from the
    // keyring when the tab comes on screen or its window becomes active, not on every edit.
    void refreshProviderState();
    void refreshProduct();
    // Rows whose clip is unchanged ask again whether its file is missing only when
    // `recheckFiles`: looking for a moved recording searches its folder, too slow for
    // every keystroke, so that happens when the tab comes on screen or its window
    // becomes active.
    void refreshClips(bool recheckFiles);
    void refreshAnalysis();
    void refreshConcepts();
    void selectConcept(const QString& conceptID);
    // Analyze Video and Generate Concepts start a job that may bring new concepts.
    void askForConcepts(QPushButton& button, const std::function<void()>& request);
    // Once that job has ended, the focus goes to the concepts it made, else back to the
    // button that asked for it.
    void followConceptsJob();
    void focusConcepts();
    void refreshStyle();
    void refreshCreateVideo();
    void refreshEnabled();

    void importVideos();
    void askToRemove(const VideoAsset& clip);

    StudioViewModel& studio_;
    RecordingsChooser chooseRecordings_;
    bool hasAPIKey_ = false;

    QLineEdit* productName_;
    WholeFieldText productNameText_;
    GrowingTextField* productDetails_;
    QLineEdit* productLink_;
    WholeFieldText productLinkText_;
    QVBoxLayout* clipList_;
    QList<ClipRow*> clipRows_;
    QPushButton* import_;
    ProminentButton* analyze_;
    ToneLabel* providerLine_;
    QVBoxLayout* conceptColumn_;
    AnalysisSummary* summary_ = nullptr;
    QVBoxLayout* cardList_;
    QList<ConceptCard*> conceptCards_;
    QPushButton* generateConcepts_;
    QComboBox* templatePicker_;
    ToneLabel* templateSummary_;
    QComboBox* framingPicker_;
    DurationPicker* durationPicker_;
    ProminentButton* createVideo_;
    ToneLabel* createVideoCaption_;
    QPushButton* newPlan_;
    ToneLabel* spendLine_;

    std::optional<VideoAsset> removing_;
    struct ConceptsJob {
        QPushButton* button;
        QStringList shownBefore;
    };
    // While a job asked for here is awaited: its button, and what the concept card showed.
    std::optional<ConceptsJob> conceptsAsked_;
    QPointer<QMessageBox> removalDialog_;
};

} // namespace tavrin
