#pragma once

class QWidget;

// Picks that build a tree afresh (an office, the former owners' box) and let pending
// window events run before they do. Those events may hold another pick: the later
// pick wins and builds its tree, and the earlier one stops after its pause, so the
// tree always belongs to what the controls show. A tree can remember the pick it
// was built for and tell, by isLatest, whether a newer pick has begun since.
class LatestPick
{
public:
    // A new pick begins: every earlier one is out of date from here on.
    int begin() { return ++m_latest; }
    int latest() const { return m_latest; }
    bool isLatest(int pick) const { return pick == m_latest; }

    // Lets pending window events run once, without painting the window meanwhile:
    // it is painted once, with its new tree. False when the pick must stop: a later
    // pick began meanwhile, or the window closed (and took this object with it).
    bool pause(int pick, QWidget *window);

private:
    int m_latest = 0;
};
