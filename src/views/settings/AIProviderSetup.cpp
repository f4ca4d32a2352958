#include "views/settings/AIProviderSetup.h"

#include "model/PreferenceKey.h"
#include "model/PreferenceStore.h"
#include "views/settings/FailureMessage.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent>

#include <exception>
#include <optional>

namespace tavrin {
namespace {

// Save is offered once the text holds something besides spaces and tabs at its ends; line
// breaks count, as saving trims them and then refuses what is left.
QString trimmedExceptLineBreaks(const QString& text) {
    const auto isTrimmable = [](QChar character) {
        return character.isSpace() && character != '\n' && character != '\r';
    };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmable(text[start]))
        ++start;
    while (end > start && isTrimmable(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

bool listHolds(const QList<AIModelInfo>& models, const QString& modelID) {
    return std::any_of(models.cbegin(), models.cend(),
                       [&modelID](const AIModelInfo& model) { return model.id == modelID; });
}

} // namespace

struct AIProviderSetup::TestOutcome {
    QList<AIModelInfo> models;
    std::exception_ptr error;
};

AIProviderSetup::AIProviderSetup(PreferenceStore& preferences, AIProviderManager providers,
                                 QObject* parent)
    : QObject(parent), preferences_(preferences), providers_(std::move(providers)),
      shownProviderID_(providerID()) {
    connect(&preferences_, &PreferenceStore::changed, this, [this](const QString& key) {
        if (key != PreferenceKey::aiProviderID || providerID() == shownProviderID_)
            return;
        shownProviderID_ = providerID();
        reload();
    });
    // The keyring answers late: a status that only says what it said follows it.
    providers_.observeStoredKeys(this, [this] {
        readStoredKey();
        if (statusFollowsStore_)
            showStoredKeyState();
    });
}

AIProviderSetup::~AIProviderSetup() {
    stopTests_.request_stop();
}

QString AIProviderSetup::providerID() const {
    return preferences_.string(PreferenceKey::aiProviderID)
        .value_or(AIProviderDescriptor::openAI().id);
}

AIProviderDescriptor AIProviderSetup::currentProvider() const {
    return AIProviderManager::descriptorForProvider(providerID())
        .value_or(AIProviderDescriptor::openAI());
}

void AIProviderSetup::setKeyInput(const QString& text) {
    if (text == keyInput_)
        return;
    keyInput_ = text;
    emit changed();
}

void AIProviderSetup::setModel(const QString& modelID) {
    if (modelID == model_)
        return;
    model_ = modelID;
    preferences_.setValue(PreferenceKey::aiModel(providerID()), model_);
    emit changed();
}

bool AIProviderSetup::canTestConnection() const {
    if (state_.kind == ConnectionState::Kind::testing)
        return false;
    return !keyInput_.isEmpty() || hasStoredKey();
}

bool AIProviderSetup::canSaveKey() const {
    return !trimmedExceptLineBreaks(keyInput_).isEmpty();
}

bool AIProviderSetup::canRemoveKey() const {
    return hasStoredKey();
}

void AIProviderSetup::reload() {
    ++generation_;
    keyInput_.clear();
    models_.clear();
    setModel(providers_.modelForProvider(providerID()).value_or(QString()));
    readStoredKey();
    showStoredKeyState();
}

void AIProviderSetup::showStoredKeyState() {
    if (!readFailure_.isEmpty())
        setState(ConnectionState::failed(readFailure_));
    else if (keyReading_)
        setState(ConnectionState::of(ConnectionState::Kind::reading));
    else
        setState(ConnectionState::of(hasStoredKey() ? ConnectionState::Kind::saved
                                                    : ConnectionState::Kind::noKey));
    statusFollowsStore_ = true;
}

void AIProviderSetup::saveKey() {
    storeKey(keyInput_, providerID(),
             [this] { setState(ConnectionState::of(ConnectionState::Kind::saved)); });
}

void AIProviderSetup::storeKey(const QString& key, const QString& id,
                               const std::function<void()>& stored) {
    changeStoredKeys(
        [key, id](const AIProviderManager& providers) { providers.saveAPIKey(key, id); },
        [this, stored] {
            keyInput_.clear();
            stored();
        });
}

void AIProviderSetup::removeKey() {
    const QString id = providerID();
    changeStoredKeys([id](const AIProviderManager& providers) { providers.removeAPIKey(id); },
                     [this] {
                         keyInput_.clear();
                         models_.clear();
                         setState(ConnectionState::of(ConnectionState::Kind::noKey));
                     });
}

void AIProviderSetup::changeStoredKeys(const std::function<void(const AIProviderManager&)>& change,
                                       const std::function<void()>& done) {
    QPointer<AIProviderSetup> receiver(this);
    const quint64 generation = generation_;
    // The keyring may take long to answer, so it is never asked on the main thread. The
    // result comes back there; a reload in between (another provider) drops it.
    (void)QtConcurrent::run([=, providers = providers_] {
        std::exception_ptr error;
        try {
            change(providers);
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            qApp,
            [=] {
                if (!receiver || receiver->generation_ != generation)
                    return;
                receiver->readStoredKey();
                if (error)
                    receiver->setState(ConnectionState::failed(failureMessage(error)));
                else
                    done();
            },
            Qt::QueuedConnection);
    });
}

void AIProviderSetup::testConnection() {
    setState(ConnectionState::of(ConnectionState::Kind::testing));
    const QString typedKey = keyInput_.trimmed();
    const QString testedID = providerID();

    std::shared_ptr<AIProvider> provider;
    try {
        provider = providers_.makeProvider(testedID, typedKey.isEmpty() ? std::nullopt
                                                                        : std::optional(typedKey));
    } catch (...) {
        setState(ConnectionState::failed(failureMessage(std::current_exception())));
        return;
    }

    QPointer<AIProviderSetup> receiver(this);
    const quint64 generation = generation_;
    const std::stop_token token = stopTests_.get_token();
    // The result comes back on the main thread; qApp outlives every page, and the
    // pointer check there drops it when the page is gone.
    (void)QtConcurrent::run([=] {
        TestOutcome outcome;
        try {
            outcome.models = provider->listModels(token);
        } catch (...) {
            outcome.error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            qApp,
            [=] {
                if (receiver && receiver->generation_ == generation)
                    receiver->finishTest(testedID, typedKey, outcome);
            },
            Qt::QueuedConnection);
    });
}

void AIProviderSetup::finishTest(const QString& testedID, const QString& typedKey,
                                 const TestOutcome& outcome) {
    if (outcome.error) {
        setState(ConnectionState::failed(failureMessage(outcome.error)));
        return;
    }
    if (typedKey.isEmpty()) {
        takeModels(testedID, outcome.models);
        return;
    }
    storeKey(typedKey, testedID,
             [this, testedID, models = outcome.models] { takeModels(testedID, models); });
}

void AIProviderSetup::takeModels(const QString& testedID, const QList<AIModelInfo>& models) {
    models_ = models;
    chooseModelFromList();
    preferences_.setValue(PreferenceKey::aiModel(testedID), model_);
    preferences_.setValue(PreferenceKey::aiVerified(testedID), true);
    setState(ConnectionState::of(ConnectionState::Kind::connected));
}

void AIProviderSetup::chooseModelFromList() {
    if (models_.isEmpty() || listHolds(models_, model_))
        return;
    const QString defaultModel = currentProvider().defaultModel;
    setModel(listHolds(models_, defaultModel) ? defaultModel : models_.first().id);
}

void AIProviderSetup::readStoredKey() {
    const QString id = providerID();
    try {
        keyStored_ = providers_.readAPIKey(id).has_value();
        readFailure_.clear();
    } catch (...) {
        keyStored_ = false;
        readFailure_ = failureMessage(std::current_exception());
    }
    keyReading_ = !keyStored_ && readFailure_.isEmpty() && providers_.isReadingAPIKey(id);
    emit storedKeysChanged();
}

void AIProviderSetup::setState(ConnectionState state) {
    // Whether a key is stored is the store's to say; anything else stays until replaced.
    statusFollowsStore_ =
        state.kind == ConnectionState::Kind::saved || state.kind == ConnectionState::Kind::noKey;
    state_ = std::move(state);
    emit changed();
}

} // namespace tavrin
