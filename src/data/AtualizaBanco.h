#pragma once

#include <QString>

#include <functional>

class TDMJUVO;

// Brings the production schema up to the current version, step by step.
// Each step is committed at once, so an interrupted chain resumes at the
// next start from the last committed version.
class AtualizacaoBanco
{
public:
    explicit AtualizacaoBanco(TDMJUVO &dm) : m_dm(dm) {}

    // The plain schema version, or -1 when it cannot be read.
    int VersaoAtual() const;
    // True when the version is 0302 or lower, or unreadable.
    bool Necessaria() const;
    // Runs the needed steps; each committed step is reported by its log
    // line. False on the first failing step (its change rolled back).
    bool Executa(const std::function<void(const QString &)> &registra);

private:
    TDMJUVO &m_dm;
};
