/*
 * Defines gPlay, whose image blocks stay default-built until CreatePlayBlocks replaces them.
 */
#include "state/play_state.h"

PlayState gPlay;

void CreatePlayBlocks() {
    gPlay.PanelSave = MakeBlock(kPanelSaveCapacity);
    gPlay.InfoPanelSave = MakeBlock(kPanelSaveCapacity);
    for (ImageBlock& cell : gPlay.RackCellSave) cell = MakeBlock(kRackCellCapacity);
}
