// KelViewer: the movie viewer, through which the game reaches the player's
// controller. Until the movie runtime's host side lands this is its least
// stand-in: the one viewer a test made (none otherwise, the state before
// the user interface exists) and the controller it hands out.
#pragma once

class EController;

class KelViewer {
public:
    // The mapped player's controller; null when there is none.
    EController* GetPlayersController() const { return m_pPlayersController; }
    void SetPlayersControllerForTest(EController* controller) { m_pPlayersController = controller; }

private:
    EController* m_pPlayersController = nullptr;
};

inline KelViewer* _gpKelViewer = nullptr;
