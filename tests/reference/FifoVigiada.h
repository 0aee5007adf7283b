#pragma once

// A FIFO named like a kit file, with a watch: if whoever opens it is still
// blocked after a few seconds, the watch opens the other end so that the
// test ends (and fails) instead of hanging.

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class FifoVigiada
{
public:
    explicit FifoVigiada(const QString &caminho) : m_caminho(QFile::encodeName(caminho))
    {
        ::unlink(m_caminho.constData());
        m_criada = ::mkfifo(m_caminho.constData(), 0644) == 0;
        if (m_criada)
            m_vigia = std::thread([this] { vigia(); });
    }
    ~FifoVigiada() { termina(); }
    FifoVigiada(const FifoVigiada &) = delete;
    FifoVigiada &operator=(const FifoVigiada &) = delete;

    bool criada() const { return m_criada; }
    // Stops the watch; true when it had to release a blocked reader.
    bool termina()
    {
        m_fim = true;
        if (m_vigia.joinable())
            m_vigia.join();
        return m_desbloqueou;
    }

private:
    void vigia()
    {
        using namespace std::chrono;
        const auto limite = steady_clock::now() + seconds(5);
        while (!m_fim && steady_clock::now() < limite)
            std::this_thread::sleep_for(milliseconds(20));
        if (m_fim)
            return;
        // A write end opened without waiting succeeds only when a reader
        // holds the other end.
        const int fd = ::open(m_caminho.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            m_desbloqueou = true;
            ::close(fd);
        }
    }

    QByteArray m_caminho;
    bool m_criada = false;
    std::atomic<bool> m_fim{false};
    std::atomic<bool> m_desbloqueou{false};
    std::thread m_vigia;
};
