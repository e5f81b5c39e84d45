// The module tarvo-motion.so: the effect engine and the exporters behind the
// Motion interface (gui/modules/motion.h). Linked with the engine's and the export's
// libraries; the program loads it on first use.
#include "engine/effect_engine.h"
#include "engine/poster_frame.h"
#include "export/animation_export.h"
#include "gui/modules/motion.h"

namespace tarvo {
namespace {

// Each ModuleEngine owns its own EffectEngine and passes every FrameEngine call on to it
// unchanged, so an engine's state, its cache included, belongs to the one object that newEngine
// hands to the calling thread.
class ModuleEngine final : public FrameEngine {
public:
    bool isReady() const override { return m_engine.isReady(); }
    QString errorString() const override { return m_engine.errorString(); }
    bool draw(QPainter &painter, const EffectScene &scene, double ms) override
    {
        return m_engine.draw(painter, scene, ms);
    }
    QImage frame(const EffectScene &scene, double ms) override { return m_engine.frame(scene, ms); }
    QImage frame(const EffectScene &scene, double ms, const OutputFit &fit) override
    {
        return m_engine.frame(scene, ms, fit);
    }
    double loopMs(const EffectScene &scene) override { return m_engine.loopMs(scene); }
    LoopShape loopShape(const EffectScene &scene) override { return m_engine.loopShape(scene); }
    int linesShown(const EffectScene &scene, double ms) override { return m_engine.linesShown(scene, ms); }
    void setCacheBudget(qint64 bytes) override { m_engine.setCacheBudget(bytes); }
    qint64 cacheBytes() const override { return m_engine.cacheBytes(); }

private:
    EffectEngine m_engine;
};

// Holds no fields, so poster and the two export calls keep nothing between calls.
class ModuleMotion final : public Motion {
public:
    std::unique_ptr<FrameEngine> newEngine() override { return std::make_unique<ModuleEngine>(); }
    QImage poster(const EffectScene &scene, double *ms) override
    {
        // A fresh engine for each poster, dropped on return, so a poster never touches or fills a
        // preview engine's cache.
        EffectEngine engine;
        const PosterFrame frame = posterFrame(engine, scene);
        // ms may be null; the poster's moment is then not reported.
        if (ms)
            *ms = frame.ms;
        return frame.picture;
    }
    ExportEstimate estimateExport(const ExportPlan &plan, const FrameSource &frames) override
    {
        // Qualified on purpose: inside the class, the bare name would find this member with the
        // same parameters and call itself.
        return tarvo::estimateExport(plan, frames);
    }
    ExportResult exportAnimation(const ExportPlan &plan, const FrameSource &frames,
                                 const ExportProgress &progress) override
    {
        return tarvo::exportAnimation(plan, frames, progress);
    }
};

} // namespace
} // namespace tarvo

// The entry point that loadMotion looks up by name; extern "C" keeps the name unmangled. The
// function-local static is built on the first call, so every call returns the same Motion.
extern "C" Q_DECL_EXPORT tarvo::Motion *tarvo_motion()
{
    static tarvo::ModuleMotion motion;
    return &motion;
}
