// The root class. Besides identity and a description it carries what the platform's runtime
// gives every object: a table of selectors the object answers (target-action, delegate
// callbacks, timer and notification selectors are sent by name) and a table of outlets that an
// interface file connects by name.
//
// A class fills both tables in its constructor:
//
//     TondraController::TondraController() {
//         registerOutlet("mWarnPanel", mWarnPanel);
//         registerSelector("dismissWarning:", &TondraController::dismissWarning);
//         registerSelector("openPanelDidEnd:returnCode:contextInfo:",
//                          &TondraController::openPanelDidEnd);
//     }
//
// A subclass registering a selector again replaces its base class's method, as an override.
// Senders then call performSelector("dismissWarning:", sender); the receiver's declared
// parameter types are recovered from the sender's (see NSSelectorSignature.h).
#pragma once

#include "Cocoa/NSObjCRuntime.h"
#include "Cocoa/NSSelectorSignature.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <any>
#include <cassert>
#include <functional>
#include <memory>
#include <optional>

class NSObject;

// A reference that does not keep its object alive and reads as nil once the object is gone, so
// that targets, delegates and observers that died are never messaged.
class NSWeakReference {
  public:
    NSWeakReference() = default;
    NSObject* get() const {
        auto alive = mObject.lock();
        return alive ? *alive : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }

  private:
    friend class NSObject;
    explicit NSWeakReference(std::weak_ptr<NSObject*> object) : mObject(std::move(object)) {}
    std::weak_ptr<NSObject*> mObject;
};

class NSObject : public std::enable_shared_from_this<NSObject> {
  public:
    NSObject();
    virtual ~NSObject();
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;

    // The class name as written in the source ("TondraController").
    QString className() const;
    // "<ClassName: 0x…>" unless a class says more.
    virtual QString description() const;

    NSWeakReference weakReference() const { return NSWeakReference(mLifetime); }

    // Sent once an interface file that created or named this object has connected everything.
    virtual void awakeFromNib() {}

    bool respondsToSelector(const SEL& selector) const { return mSelectors.contains(selector); }

    // Sends the selector with the arguments. Answers NO, doing nothing, when the receiver does
    // not answer that selector with that many arguments of those kinds.
    template <typename... Args> BOOL performSelector(const SEL& selector, Args&&... arguments) {
        std::any ignored;
        return perform(selector, ignored, std::forward<Args>(arguments)...);
    }

    // As performSelector, for a method whose result the sender needs; nothing when the receiver
    // does not answer it or answers something else than R.
    template <typename R, typename... Args>
    std::optional<R> performSelectorReturning(const SEL& selector, Args&&... arguments) {
        std::any result;
        if (!perform(selector, result, std::forward<Args>(arguments)...))
            return std::nullopt;
        auto* canonical = std::any_cast<NSSelectorSignature::CanonicalType<R>>(&result);
        if (!canonical)
            return std::nullopt;
        return NSSelectorSignature::fromCanonical<R>(*canonical);
    }

    // Outlets, as an interface-file loader sees them.
    const QStringList& outletNames() const { return mOutletNames; }
    // Points the outlet at the object an interface file created under that name. Answers NO
    // when there is no such outlet or the object is not of the outlet's class.
    BOOL connectOutlet(const QString& name, QObject* object);

  protected:
    template <typename Class, typename R, typename... Params>
    void registerSelector(const SEL& selector, R (Class::*method)(Params...)) {
        assert(selector.count(u':') == qsizetype(sizeof...(Params)));
        Class* receiver = static_cast<Class*>(this);
        std::function<bool(std::any&, NSSelectorSignature::CanonicalType<Params>...)> call =
            [receiver, method](std::any& result,
                               NSSelectorSignature::CanonicalType<Params>... arguments) {
                return invoke<R, Params...>(
                    result,
                    [&](auto&&... recovered) {
                        return (receiver->*method)(std::forward<decltype(recovered)>(recovered)...);
                    },
                    arguments...);
            };
        mSelectors.insert(selector, std::move(call));
    }

    // The outlet's class is T; an interface file's object is wrapped as T::wrap(object) would.
    template <typename T> void registerOutlet(const QString& name, T*& slot) {
        if (!mOutlets.contains(name))
            mOutletNames.append(name);
        mOutlets.insert(name, [&slot](QObject* object) {
            T* wrapped = T::wrap(object);
            if (!wrapped)
                return false;
            slot = wrapped;
            return true;
        });
    }

  private:
    template <typename... Args>
    bool perform(const SEL& selector, std::any& result, Args&&... arguments) {
        auto found = mSelectors.constFind(selector);
        if (found == mSelectors.constEnd())
            return false;
        using Call = std::function<bool(std::any&, NSSelectorSignature::CanonicalType<Args>...)>;
        auto* call = std::any_cast<Call>(&found.value());
        if (!call)
            return false;
        // Keep the receiver alive while its method runs, when something shares its ownership.
        auto keepAlive = weak_from_this().lock();
        return (*call)(result, NSSelectorSignature::toCanonical(std::forward<Args>(arguments))...);
    }

    template <typename R, typename... Params, typename Body, typename... Canonical>
    static bool invoke(std::any& result, Body&& body, Canonical... arguments) {
        auto recovered = std::make_tuple(NSSelectorSignature::fromCanonical<Params>(arguments)...);
        bool complete =
            std::apply([](const auto&... each) { return (each.has_value() && ...); }, recovered);
        if (!complete)
            return false;
        std::apply(
            [&](auto&... each) {
                if constexpr (std::is_void_v<R>)
                    body(std::move(*each)...);
                else
                    result = NSSelectorSignature::toCanonical(body(std::move(*each)...));
            },
            recovered);
        return true;
    }

    std::shared_ptr<NSObject*> mLifetime;
    QHash<SEL, std::any> mSelectors;
    QHash<QString, std::function<bool(QObject*)>> mOutlets;
    QStringList mOutletNames;
};
