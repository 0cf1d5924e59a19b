#pragma once
// Runs work on a new thread while the main thread keeps its event loop going (so calls handed to the main thread
// are served), and returns when the work is done.

#include <QEventLoop>
#include <QThread>
#include <functional>
#include <memory>

inline void RunOnWorkerThread(std::function<void()> work)
{
    std::unique_ptr<QThread> worker(QThread::create(std::move(work)));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
}
