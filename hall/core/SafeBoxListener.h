#pragma once
// The safe box's listener: what the safe-box panel asks of its owner (the hall controller in the
// hall, the table scene at the table). It sits with the hall core so that the controller can implement
// it without reaching up to the safe-box panel.

class SafeBoxListener {
public:
    // Moves an amount from the game deposit into the safe box.
    virtual void onTransferDeposit(int amount) = 0;
    // Takes an amount out of the safe box with the answer to the safe-box key.
    virtual void onMoveSaveDeposit(int amount, int keyResult) = 0;
    virtual void onGetRndKey() = 0;
    // Adds (direction 0) or subtracts (direction 1) an amount to the cached deposit; the new deposit.
    virtual int onUpdateDeposit(int amount, int direction) = 0;
    virtual void onQueryDeposit() = 0;

protected:
    ~SafeBoxListener() = default;
};
