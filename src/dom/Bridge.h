#pragma once

#include "Channel.h"
#include "ScriptText.h"

#include <QJsonArray>
#include <memory>
#include <vector>

namespace dom {

// The program half of the document bridge (the page half is BridgeScript.js): builds the
// messages, waits for their answers and keeps the handle ids. One per channel, shared by the
// Document and every handle made from it.
class Bridge {
public:
    explicit Bridge(std::shared_ptr<Channel> channel);

    // A fresh handle id; the op that fills it names it, so an element can be used in the same
    // message that finds it.
    qint64 Reserve() { return nextId_++; }

    // Runs queued ops and `op`, and returns the value of `op`.
    QJsonValue Read(const Op& op);
    // Runs `op` now, or queues it while a batch is open (so it goes with the next message).
    void Write(const Op& op);
    // Sends whatever a batch has queued.
    void Flush();

    // Calls the page's own function `name` in the page's world.
    QJsonValue CallPage(const QString& name, const QJsonArray& args);

    // A handle is no longer used; the page forgets it with the next message.
    void Release(qint64 id) { released_.push_back(id); }

    void OpenBatch() { ++batchDepth_; }
    void CloseBatch() { --batchDepth_; }
    bool InBatch() const { return batchDepth_ > 0; }
    void DropQueued() { queued_.clear(); }

    int timeoutMs = 10000;

private:
    // Sends the queued ops (a JSON array's elements, without the brackets).
    QJsonValue Send();
    Reply Evaluate(World world, const QString& script);

    std::shared_ptr<Channel> channel_;
    qint64 nextId_ = 1;
    QString queued_;
    std::vector<qint64> released_;
    int batchDepth_ = 0;
};

} // namespace dom
