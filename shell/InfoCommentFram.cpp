/*
 * Builds the comment frame by passing its owner and parent to TqxBaseFrame.
 */
#include "InfoCommentFram.h"

TInfoCommentFrame::TInfoCommentFrame(QWidget* AOwner, QWidget* AParent) : TqxBaseFrame(AOwner, AParent) {}
