package com.cinch.player;

import android.content.Context;
import android.graphics.Color;
import android.graphics.drawable.GradientDrawable;
import android.view.Gravity;
import android.view.View;
import android.widget.Button;
import android.widget.FrameLayout;
import android.widget.LinearLayout;
import android.widget.TextView;

import com.ad.AdSequence;

/**
 * The simulated ads drawn as native views over the WebView: a full-screen
 * ad with its countdown and a close button, and a labelled placeholder for
 * each native or banner ad in its slot with a close mark. Every button is
 * at least 48 dp, a finger's size.
 */
final class AdOverlay extends FrameLayout {
    private final AdSequence sequence;
    private final float dp;

    AdOverlay(Context context, AdSequence sequence) {
        super(context);
        this.sequence = sequence;
        this.dp = context.getResources().getDisplayMetrics().density;
    }

    /** Draws what the ads show now (AdSequence.Listener.shown). */
    void redraw() {
        removeAllViews();
        int height = getHeight() > 0 ? getHeight() : getResources().getDisplayMetrics().heightPixels;
        for (final AdSequence.Placeholder placeholder : sequence.placeholders()) {
            LinearLayout box = card(Color.argb(230, 41, 46, 56));
            box.addView(label((placeholder.isBanner() ? "横幅广告 · " : "原生广告 · ") + placeholder.adType + " · "
                              + placeholder.adSpot, 12, Color.rgb(230, 235, 242)));
            FrameLayout.LayoutParams slot = new FrameLayout.LayoutParams(LayoutParams.MATCH_PARENT,
                (int) (height * (placeholder.isBanner() ? 0.07f : 0.16f)), Gravity.BOTTOM);
            slot.leftMargin = slot.rightMargin = (int) (getWidth() * 0.04f);
            slot.bottomMargin = (int) (height * (placeholder.isBanner() ? 0.01f : 0.10f));
            FrameLayout holder = new FrameLayout(getContext());
            holder.addView(box, new FrameLayout.LayoutParams(LayoutParams.MATCH_PARENT, LayoutParams.MATCH_PARENT));
            holder.addView(closeButton(new OnClickListener() {
                @Override
                public void onClick(View view) {
                    sequence.closePlaceholder(placeholder.adType);
                }
            }), new FrameLayout.LayoutParams(size(48), size(48), Gravity.TOP | Gravity.END));
            addView(holder, slot);
        }
        AdSequence.FullScreen fullScreen = sequence.fullScreen();
        if (fullScreen != null) {
            FrameLayout veil = new FrameLayout(getContext());
            veil.setBackgroundColor(Color.argb(209, 5, 8, 13));
            veil.setClickable(true);  // the game beneath gets no touches
            LinearLayout ad = card(Color.rgb(247, 247, 250));
            ad.setPadding(0, size(32), 0, size(32));
            ad.addView(label("广告", 40, Color.rgb(33, 36, 41)));
            ad.addView(label(fullScreen.adType + " · " + fullScreen.adSpot, 14, Color.rgb(107, 112, 125)));
            ad.addView(label(String.valueOf(fullScreen.wholeSecondsLeft()), 88, Color.rgb(255, 135, 26)));
            ad.addView(label("秒后结束", 14, Color.rgb(107, 112, 125)));
            FrameLayout.LayoutParams middle = new FrameLayout.LayoutParams((int) (getWidth() * 0.78f),
                LayoutParams.WRAP_CONTENT, Gravity.CENTER);
            veil.addView(ad, middle);
            FrameLayout.LayoutParams corner = new FrameLayout.LayoutParams(size(48), size(48), Gravity.TOP | Gravity.END);
            corner.topMargin = corner.rightMargin = size(24);
            veil.addView(closeButton(new OnClickListener() {
                @Override
                public void onClick(View view) {
                    sequence.closeFullScreenEarly();
                }
            }), corner);
            addView(veil, new FrameLayout.LayoutParams(LayoutParams.MATCH_PARENT, LayoutParams.MATCH_PARENT));
        }
    }

    private LinearLayout card(int colour) {
        LinearLayout card = new LinearLayout(getContext());
        card.setOrientation(LinearLayout.VERTICAL);
        card.setGravity(Gravity.CENTER);
        GradientDrawable shape = new GradientDrawable();
        shape.setColor(colour);
        shape.setCornerRadius(12 * dp);
        card.setBackground(shape);
        return card;
    }

    private TextView label(String text, int sp, int colour) {
        TextView label = new TextView(getContext());
        label.setText(text);
        label.setTextSize(sp);
        label.setTextColor(colour);
        label.setGravity(Gravity.CENTER);
        return label;
    }

    private Button closeButton(OnClickListener onClick) {
        Button close = new Button(getContext());
        close.setText("×");
        close.setTextSize(22);
        close.setContentDescription("关闭");
        close.setMinimumWidth(size(48));
        close.setMinimumHeight(size(48));
        close.setOnClickListener(onClick);
        return close;
    }

    private int size(int dips) {
        return (int) (dips * dp + 0.5f);
    }
}
