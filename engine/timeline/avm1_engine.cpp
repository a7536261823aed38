// DoInitAction runs once, the first time the main timeline reaches the
// frame it stands in (a goto forward passes the frames between), before
// any other script of that frame, with the main timeline as "this". A
// clip's onClipEvent(load) runs in the frame that places it, right after
// its frame 1's script. Buttons' scripts and the other clip events wait on
// a viewer or on every frame: they are not run, and the names they mention
// may be set by them.
#include "avm1_engine.h"

#include "avm1_bounds.h"
#include "avm1_machine.h"
#include "movie_model.h"

namespace {

class CAvm1Engine final : public IScriptEngine {
public:
    explicit CAvm1Engine(const SMovieModel& model)
        : m_model(model), m_machine(model.nVersion), m_checked(model.scripts.size())
    {
        for (DWORD script : model.eventScripts)
            m_machine.NotFollowed(model.scripts[script].data(), model.scripts[script].size());
        if (model.bUnreadEvents)
            m_machine.AnyNameNotFollowed();
    }

    void BeginFrame() override { m_nBudget = kMaxFrameRecords; }

    void FirstReached(IScriptHost& host, DWORD frame) override
    {
        for (const auto& init : m_model.initScripts) {
            if (init.first == frame)
                Run(host, init.second, host.MainTimeline());
        }
    }

    void RunScript(IScriptHost& host, TimelineRef timeline, DWORD script) override { Run(host, script, timeline); }

    void Placed(IScriptHost&, TimelineRef, const STimelineEvent&) override {}
    void Loaded(IScriptHost& host, TimelineRef timeline, const STimelineEvent& place) override
    {
        if (place.kind == STimelineEvent::kPlace && place.nOffset != 0)
            Run(host, place.nOffset - 1, timeline);
    }

    const SScriptCounts& Counts() const override { return m_counts; }

private:
    void Run(IScriptHost& host, DWORD script, TimelineRef timeline)
    {
        if (script >= m_checked.size())
            return;
        if (!m_checked[script]) {
            const std::vector<BYTE>& bytes = m_model.scripts[script];
            m_checked[script] = std::make_shared<const SCheckedScript>(CheckScript(bytes.data(), bytes.size()));
        }
        const CAvm1Machine::SRun run = m_machine.Run(host, m_checked[script], timeline, &m_nBudget);
        m_counts.nHonoured += run.nRun;
        m_counts.nLeftOut += run.nLeftOut;
        if (!run.why.empty())
            host.LeftOut("what frame scripts do from " + run.why + " on");
        for (const std::string& note : m_machine.Notes())
            host.LeftOut(note);
        m_machine.ClearNotes();
    }

    const SMovieModel& m_model;
    CAvm1Machine m_machine;
    std::vector<std::shared_ptr<const SCheckedScript>> m_checked;  // by script, as each first runs
    unsigned long m_nBudget = kMaxFrameRecords;
    SScriptCounts m_counts;
};

}  // namespace

std::unique_ptr<IScriptEngine> MakeAvm1Engine(const SMovieModel& model)
{
    return std::unique_ptr<IScriptEngine>(new CAvm1Engine(model));
}
